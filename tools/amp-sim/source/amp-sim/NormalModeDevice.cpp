/*
 * Turns the reports a host writes into decoded messages and turns messages back into reports. Each
 * incoming report goes through the assembler; a completed message is parsed, then counted as a
 * heartbeat or recorded, announced to waiting threads and passed to onMessage. Faults are kept as
 * texts instead of being thrown. One mutex guards the records and the handler, a second one the
 * order of outgoing reports.
 */
#include "amp-sim/NormalModeDevice.h"

#include "amp-sim/SimChunkFraming.h"

namespace kvex::ampsim
{

DeviceIdentity NormalModeDevice::identityFor(std::uint16_t productId)
{
    DeviceIdentity identity;
    identity.productId = productId;
    identity.manufacturerString = L"Corvane";
    switch (productId)
    {
    case kestrinCompact:
        identity.productString = L"Kestrin QZ Compact";
        break;
    case kestrinStage:
        identity.productString = L"Kestrin QZ Stage";
        break;
    case dovraCompact:
        identity.productString = L"Dovra QZ Compact";
        break;
    default:
        // An id outside the three known models still gives a usable identity, which keeps the
        // requested product id.
        identity.productString = L"Unknown";
        break;
    }
    return identity;
}

NormalModeDevice::NormalModeDevice(std::uint16_t productId)
    : NormalModeDevice(identityFor(productId))
{
}

NormalModeDevice::NormalModeDevice(DeviceIdentity identity)
    : SimDevice(std::move(identity))
{
}

void NormalModeDevice::onOutputReport(const Report& report)
{
    auto result = assembler_.feed(report);
    if (result.kind == SimChunkAssembler::Result::Kind::violation)
    {
        recordViolation(std::move(result.violation));
        return;
    }
    // The message is not whole yet; the assembler keeps its part until later reports finish it.
    if (result.kind != SimChunkAssembler::Result::Kind::complete)
    {
        return;
    }
    CorvaneMessageQZ message;
    if (!message.ParseFromArray(result.message.data(), static_cast<int>(result.message.size())))
    {
        recordViolation("undecodable envelope of " + std::to_string(result.message.size()) + " bytes");
        return;
    }
    // Heartbeats are only counted. They never reach messages_, waitForMessages or the handler, so
    // a test's message counts do not depend on how often the host sends them.
    if (message.type_case() == CorvaneMessageQZ::kHeartbeat)
    {
        std::lock_guard<std::mutex> lock(mutex_);
        ++heartbeats_;
        return;
    }
    {
        std::lock_guard<std::mutex> lock(mutex_);
        messages_.push_back(message);
    }
    // Waiters are woken before onMessage runs, so a thread returning from waitForMessages may be
    // ahead of the answer.
    received_.notify_all();
    onMessage(message);
}

void NormalModeDevice::onMessage(const CorvaneMessageQZ& message)
{
    Handler handler;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The handler is copied and called without the lock, so it may itself call
        // receivedMessages or setHandler, which take the same mutex.
        handler = handler_;
    }
    if (handler)
    {
        handler(message, *this);
    }
}

void NormalModeDevice::recordViolation(std::string text)
{
    std::lock_guard<std::mutex> lock(mutex_);
    violations_.push_back(std::move(text));
}

std::vector<CorvaneMessageQZ> NormalModeDevice::receivedMessages() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_;
}

std::size_t NormalModeDevice::receivedCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return messages_.size();
}

std::size_t NormalModeDevice::heartbeatCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return heartbeats_;
}

std::vector<std::string> NormalModeDevice::violations() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return violations_;
}

// Clears the records only: the handler stays, and so does a message the assembler has partly
// received.
void NormalModeDevice::clearReceived()
{
    std::lock_guard<std::mutex> lock(mutex_);
    messages_.clear();
    violations_.clear();
    heartbeats_ = 0;
}

bool NormalModeDevice::waitForMessages(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock<std::mutex> lock(mutex_);
    // The count is a total since the last clearReceived, not of new arrivals, so messages already
    // recorded satisfy it at once.
    return received_.wait_for(lock, timeout, [&] { return messages_.size() >= count; });
}

void NormalModeDevice::setHandler(Handler handler)
{
    std::lock_guard<std::mutex> lock(mutex_);
    handler_ = std::move(handler);
}

void NormalModeDevice::sendToHost(const CorvaneMessageQZ& message, SimClock::duration delay)
{
    std::string bytes;
    // The partial form serialises a message even when required fields are unset.
    message.SerializePartialToString(&bytes);
    sendBytesToHost(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), delay);
}

void NormalModeDevice::sendBytesToHost(const std::vector<std::uint8_t>& bytes, SimClock::duration delay)
{
    std::lock_guard<std::mutex> lock(sendMutex_);
    for (auto& report : SimChunkFraming::split(bytes))
    {
        queueInputReport(std::move(report), delay);
    }
}

// The length byte is passed apart from the payload, so the two may disagree on purpose.
void NormalModeDevice::sendChunkToHost(std::uint8_t type, std::uint8_t lengthByte,
                                       const std::vector<std::uint8_t>& payload, SimClock::duration delay)
{
    std::lock_guard<std::mutex> lock(sendMutex_);
    queueInputReport(SimChunkFraming::chunkReport(type, lengthByte, payload.data(), payload.size()), delay);
}

} // namespace kvex::ampsim
