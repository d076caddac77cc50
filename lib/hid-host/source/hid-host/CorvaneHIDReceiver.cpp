/*
 * Polls a HID device and holds what arrives in a ring until popChunk takes it, oldest first.
 * receive drops the leading byte and passes the rest to queueMessage, which fills the slot at
 * writeIndex_; popChunk empties the one at readIndex_. Nothing here locks, so calls on one object
 * must not overlap.
 */
#include "hid-host/CorvaneHIDReceiver.h"

#include "hid-host/LinkLog.h"

#include <algorithm>

namespace kvex
{

CorvaneHIDReceiver::CorvaneHIDReceiver() = default;

bool CorvaneHIDReceiver::receive(hid_device* device, int timeoutMs)
{
    if (device == nullptr)
    {
        linkError(
            "(kvex::CorvaneHIDReceiver::receive()) Tried to poll a NULL device. Returning immediately.");
        return false;
    }
    std::array<std::uint8_t, slotSize> report{};
    const int count = hid_read_timeout(device, report.data(), report.size(), timeoutMs);
    if (count < 0)
    {
        linkError("(kvex::CorvaneHIDReceiver::receive()) Error during receive.");
        return false;
    }
    // Zero means the wait ran out with no report, which is no error and is not logged.
    if (count == 0)
    {
        return false;
    }
    // The first delivered byte is not part of the chunk.
    queueMessage(ByteBuffer(report.begin() + 1, report.begin() + count));
    return true;
}

bool CorvaneHIDReceiver::queueMessage(const ByteBuffer& chunk)
{
    // Equal indices mean empty, so a full ring must stop one short: with readIndex_ 0 and
    // writeIndex_ 76, (76 + 1) % 77 is 0 and the chunk is refused.
    if ((writeIndex_ + 1) % slotCount == readIndex_)
    {
        linkError(
            "(kvex::CorvaneHIDReceiver::queueMessage()) Tried to queue a chunk when the queue is full.");
        return false;
    }
    const std::size_t count = std::min(chunk.size(), slotSize);
    std::copy_n(chunk.begin(), count, slots_[writeIndex_].begin());
    lengths_[writeIndex_] = static_cast<std::uint8_t>(count);
    writeIndex_ = (writeIndex_ + 1) % slotCount;
    return true;
}

std::unique_ptr<ByteBuffer> CorvaneHIDReceiver::popChunk()
{
    if (readIndex_ == writeIndex_)
    {
        return nullptr;
    }
    const auto& slot = slots_[readIndex_];
    auto chunk = std::make_unique<ByteBuffer>(slot.begin(), slot.begin() + lengths_[readIndex_]);
    readIndex_ = (readIndex_ + 1) % slotCount;
    return chunk;
}

void CorvaneHIDReceiver::clear()
{
    // Resetting the indices is enough, as a slot and its length are rewritten before they are read
    // again.
    readIndex_ = 0;
    writeIndex_ = 0;
}

std::size_t CorvaneHIDReceiver::waiting() const
{
    // Adding slotCount first keeps the unsigned subtraction from wrapping: write 2 and read 75
    // give (2 + 77 - 75) % 77 = 4.
    return static_cast<std::size_t>((writeIndex_ + slotCount - readIndex_) % slotCount);
}

} // namespace kvex
