/*
 * Runs the message link to an amplifier over hidapi. sendMessage encodes a message and accepts it
 * only while the queue is empty; processMessages then moves at most one chunk out and one chunk in
 * per call. receive fills receiver_ with reports, and when a last chunk completes a message,
 * retrieveDecodedMessage must take it before further chunks are used. On a quiet link receive may
 * rest until a message is queued, a heartbeat falls due or interruptRest is called. queueMutex_
 * guards the queue and the rest flags.
 */
#include "hid-host/QZMessageManager.h"

#include "hid-host/ChunkRule.h"
#include "hid-host/LinkLog.h"
#include "hid-host/QZMessageFactory.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace kvex
{
namespace
{

// The steady clock is not moved by changes of the system time, so heartbeats and quiet periods
// keep their length. Only differences between two readings have a meaning.
std::int64_t steadyNow()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// wchar_t holds UTF-32 on Linux.
std::string utf8FromWide(const wchar_t* text)
{
    std::string out;
    for (; *text != L'\0'; ++text)
    {
        // The lead byte takes the high bits and each following byte six more. U+00E9 takes the
        // second branch: 0xE9 >> 6 is 3, giving 0xC3, and 0xE9 & 0x3F is 0x29, giving 0xA9. Codes
        // from 0x110000 up match no branch and are left out.
        const auto code = static_cast<std::uint32_t>(*text);
        if (code < 0x80)
        {
            out += static_cast<char>(code);
        }
        else if (code < 0x800)
        {
            out += static_cast<char>(0xC0 | (code >> 6));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x10000)
        {
            out += static_cast<char>(0xE0 | (code >> 12));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
        else if (code < 0x110000)
        {
            out += static_cast<char>(0xF0 | (code >> 18));
            out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (code & 0x3F));
        }
    }
    return out;
}

const char* const receiveTag = "(kvex::QZMessageManager::receiveNextChunk()) ";

} // namespace

QZMessageManager::QZMessageManager()
    : QZMessageManager(steadyNow)
{
}

// An empty clock falls back to the steady one. Members are initialised in the order of their
// declaration, so clock_ has to be declared before lastSendTime_, which calls it. The send buffer
// is allocated once here and reused for each chunk.
QZMessageManager::QZMessageManager(Clock clock, std::chrono::nanoseconds heartbeatInterval)
    : clock_(clock ? std::move(clock) : Clock(steadyNow))
    , lastSendTime_(clock_())
    , heartbeatInterval_(heartbeatInterval.count())
    , sendChunkPtr_(std::make_shared<ByteBuffer>(chunkSize_, 0))
{
}

QZMessageManager::~QZMessageManager() = default;

// Ids 0 and 0 match every HID device, and the loop keeps those of the vendor with a known kind. A
// device that hidapi lists twice appears twice. Without devices the list is null and the result
// empty.
std::vector<QZDeviceEntry> QZMessageManager::enumerateDevices() const
{
    std::vector<QZDeviceEntry> entries;
    hid_device_info* devices = hid_enumerate(0, 0);
    for (const hid_device_info* info = devices; info != nullptr; info = info->next)
    {
        if (info->vendor_id != qzVendorId)
        {
            continue;
        }
        if (const auto kind = qzProductKind(info->product_id))
        {
            entries.push_back(QZDeviceEntry{*kind, info->product_id});
        }
    }
    // The list must be freed by its receiver. The entries hold copies of the ids, so nothing
    // points into it afterwards.
    hid_free_enumeration(devices);
    return entries;
}

// Without a serial number hidapi opens the first device with these ids, so an entry does not tell
// two amplifiers of the same model apart.
bool QZMessageManager::open(const QZDeviceEntry& entry)
{
    hid_device* device = hid_open(qzVendorId, static_cast<unsigned short>(entry.productId), nullptr);
    if (device == nullptr)
    {
        return false;
    }
    // Set before the device is published: a receive thread that sees the device reads it.
    lastSendTime_ = now();
    // Opening counts as traffic, so the link is not quiet until quietAfter has passed.
    lastTrafficTime_ = lastSendTime_;
    device_ = device;
    return true;
}

bool QZMessageManager::isOpen() const
{
    return device_.load() != nullptr;
}

// Discards queued, half-sent and half-received messages, so none of them reaches the next device.
// Returns false if nothing was open.
bool QZMessageManager::close()
{
    hid_device* device = device_.load();
    if (device == nullptr)
    {
        return false;
    }
    resetState();
    hid_close(device);
    device_ = nullptr;
    return true;
}

// Leaves the two timestamps alone, since open sets them again.
void QZMessageManager::resetState()
{
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        messageSendQueue_.clear();
        restInterrupted_ = false;
    }
    sendMessagePtr_.reset();
    sendingHeartbeat_ = false;
    bytesSent_ = 0;
    multiChunk_ = false;
    receiver_.clear();
    reassembly_.reset();
    runningLength_ = 0;
    msgWaiting_ = false;
}

// Throws away reports that were waiting from before. They bypass receiver_, so none of them can
// start a reassembly.
void QZMessageManager::consumeOldMessages()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    hid_device* device = device_.load();
    if (device == nullptr)
    {
        return;
    }
    ByteBuffer report(CorvaneHIDReceiver::slotSize);
    for (;;)
    {
        // With a timeout of 0 the read returns at once: a positive count is a report to discard, 0
        // means none is left and a negative count is an error.
        const int count = hid_read_timeout(device, report.data(), report.size(), 0);
        if (count == 0)
        {
            return;
        }
        if (count < 0)
        {
            linkError(
                "(kvex::QZMessageManager::consumeOldMessages()) Read error occurred while consuming old "
                "messages.");
            return;
        }
    }
}

// A closed device gives a fixed sentence, a failed read an empty string.
std::string QZMessageManager::getDeviceString() const
{
    hid_device* device = device_.load();
    if (device == nullptr)
    {
        linkError("(kvex::QZMessageManager::getDeviceString()) Tried to get string from non-opened device.");
        return "Device is not open.";
    }
    wchar_t text[32] = {};
    if (hid_get_product_string(device, text, 32) < 0)
    {
        return std::string();
    }
    // utf8FromWide stops only at a zero, so one is forced in case the name fills the buffer.
    text[31] = L'\0';
    return utf8FromWide(text);
}

// Only queues the message; processMessages sends it. The message is consumed even when false is
// returned, so a caller that wants to retry must build it again.
bool QZMessageManager::sendMessage(std::unique_ptr<CorvaneMessageQZ> message)
{
    if (!isOpen())
    {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // An early look that saves the encoding when the queue is occupied.
        if (!messageSendQueue_.empty())
        {
            return false;
        }
    }
    auto bytes = encoder_.encodeMessage(std::move(message));
    if (!bytes)
    {
        return false;
    }
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        // Checked again: the lock is not held across the encoding.
        if (!messageSendQueue_.empty())
        {
            return false;
        }
        messageSendQueue_.push_back(std::move(bytes));
    }
    // Wakes a thread in rest(), so the message does not wait for the rest to run out.
    restCondition_.notify_all();
    return true;
}

// Blocks in the read only when there is neither a rest to take nor anything to send. With data to
// send the read just polls, so the caller gets back to processMessages without delay.
void QZMessageManager::receive(std::chrono::milliseconds restLimit)
{
    hid_device* device = device_.load();
    const auto restFor = restTime(restLimit);
    // First what is already there: an amplifier that has begun to talk ends a rest before it begins.
    const int readTimeoutMs = restFor.count() > 0 || hasOutgoing() ? 0 : CorvaneHIDReceiver::readTimeoutMs;
    if (receiver_.receive(device, readTimeoutMs))
    {
        lastTrafficTime_ = now();
        return;
    }
    if (restFor.count() > 0)
    {
        rest(restFor);
    }
}

// Zero means no rest. A limit no longer than the read timeout gives none, because the blocking
// read already waits that long.
std::chrono::nanoseconds QZMessageManager::restTime(std::chrono::milliseconds restLimit)
{
    if (restLimit <= std::chrono::milliseconds(CorvaneHIDReceiver::readTimeoutMs) || !isOpen() || !isQuiet())
    {
        return std::chrono::nanoseconds::zero();
    }
    // The heartbeat keeps its period: the rest ends when it falls due.
    const std::chrono::nanoseconds untilHeartbeat(lastSendTime_ + heartbeatInterval_ - now());
    // With a limit of 500 ms and 300 ms left until the heartbeat the rest is 300 ms. An overdue
    // heartbeat gives a negative time, which becomes zero.
    return std::max(std::chrono::nanoseconds::zero(),
                    std::min<std::chrono::nanoseconds>(restLimit, untilHeartbeat));
}

// A waiting chunk, a partial message or a finished one not yet retrieved also prevents a rest,
// since each still needs work from the caller.
bool QZMessageManager::isQuiet()
{
    const std::chrono::nanoseconds sinceTraffic(now() - lastTrafficTime_);
    return sinceTraffic >= quietAfter && !hasOutgoing() && receiver_.waiting() == 0 && !reassembly_ &&
           !msgWaiting_;
}

// wait_for tests the condition before it waits, so a message or interrupt that arrived just before
// ends the rest at once. Clearing restInterrupted_ makes one interrupt end one rest.
void QZMessageManager::rest(std::chrono::nanoseconds duration)
{
    std::unique_lock<std::mutex> lock(queueMutex_);
    resting_ = true;
    restCondition_.wait_for(lock, duration,
                            [this] { return restInterrupted_ || !messageSendQueue_.empty(); });
    resting_ = false;
    restInterrupted_ = false;
}

// The flag is kept if nobody is resting, so the next rest ends immediately and the interrupt is
// not lost.
void QZMessageManager::interruptRest()
{
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        restInterrupted_ = true;
    }
    restCondition_.notify_all();
}

// A message sent in several chunks has already left the queue, so multiChunk_ must be asked as
// well.
bool QZMessageManager::hasOutgoing()
{
    if (multiChunk_)
    {
        return true;
    }
    std::lock_guard<std::mutex> lock(queueMutex_);
    return !messageSendQueue_.empty();
}

// A failed send skips the receive step; chunks already read stay in receiver_ for the next call.
void QZMessageManager::processMessages()
{
    if (!isOpen())
    {
        linkError("(kvex::QZMessageManager::processMessages()) Device is NULL. Returning immediately.");
        return;
    }
    if (!sendNextChunk())
    {
        linkError("(kvex::QZMessageManager::processMessages()) Sending failed.");
        return;
    }
    if (!receiveNextChunk())
    {
        linkError("(kvex::QZMessageManager::processMessages()) Receiving failed.");
    }
}

bool QZMessageManager::isMessageWaiting() const
{
    return msgWaiting_;
}

// The buffer is moved out and msgWaiting_ cleared before decoding, so a message that fails to
// decode is dropped and reception can go on.
std::unique_ptr<CorvaneMessageQZ> QZMessageManager::retrieveDecodedMessage()
{
    if (!isOpen())
    {
        return nullptr;
    }
    if (!msgWaiting_)
    {
        linkError("(kvex::QZMessageManager::retrieveDecodedMessage()) Tried to retrieve a message while "
                  "msgWaiting == false.");
        return nullptr;
    }
    auto bytes = std::move(reassembly_);
    msgWaiting_ = false;
    auto message = decoder_.decodeMessage(std::move(bytes));
    if (!message)
    {
        linkError(
            "(kvex::QZMessageManager::retrieveDecodedMessage()) Message failed to decode. Dropping message.");
    }
    return message;
}

bool QZMessageManager::sendNextChunk()
{
    return multiChunk_ ? continueMessageSend() : attemptBeginMessageSend();
}

// A chunk holds its type, the payload length and the payload. The buffer is not cleared between
// chunks, so bytes after `count` are left over and the length byte marks the end. bytesSent_ is
// advanced by the callers, and only after success.
bool QZMessageManager::writeChunk(std::uint8_t type, std::size_t count)
{
    auto& chunk = *sendChunkPtr_;
    chunk[0] = type;
    chunk[1] = static_cast<std::uint8_t>(count);
    std::copy_n(sendMessagePtr_->begin() + bytesSent_, count, chunk.begin() + 2);
    return sender_.send(device_.load(), sendChunkPtr_);
}

bool QZMessageManager::attemptBeginMessageSend()
{
    if (!sendChunkPtr_)
    {
        linkError(
            "(kvex::QZMessageManager::continueMessageSend()) Tried to send while sendChunkPtr was nullptr "
            "(sendChunkPtr should never be re-allocated or nulled). Returning.\r\n");
        return false;
    }
    std::unique_ptr<ByteBuffer> next;
    bool popped = false;
    {
        std::lock_guard<std::mutex> lock(queueMutex_);
        if (!messageSendQueue_.empty())
        {
            next = std::move(messageSendQueue_.front());
            messageSendQueue_.pop_front();
            popped = true;
        }
    }
    bool heartbeat = false;
    if (!popped)
    {
        // Idle time is cut to whole milliseconds: 999.9 ms counts as 999, which is not yet due for
        // an interval of one second.
        const std::int64_t idleMs = (now() - lastSendTime_) / 1'000'000;
        if (idleMs * 1'000'000 < heartbeatInterval_)
        {
            return true;
        }
        // The heartbeat starts here rather than through the queue, so it never takes the one slot in
        // which the device's next message waits.
        next = encoder_.encodeMessage(QZMessageFactory::makeHeartbeat(UNSOLICITED));
        if (!next)
        {
            // Nothing of the caller's was lost, so this is not a failure. lastSendTime_ is
            // unchanged and the next call tries again.
            return true;
        }
        heartbeat = true;
    }
    sendMessagePtr_ = std::move(next);
    sendingHeartbeat_ = heartbeat;
    if (!sendMessagePtr_)
    {
        linkError(
            "(kvex::QZMessageManager::attemptBeginMessageSend()) Popped a nullptr off messageSendQueue. "
            "Returning.\r\n");
        return false;
    }
    const std::size_t size = sendMessagePtr_->size();
    if (size == 0 || size > maxMessageSize)
    {
        linkError(
            "(kvex::QZMessageManager::attemptBeginMessageSend()) Tried to send too large of a message.");
        // Dropped and not put back, since it would fail in the same way each time.
        sendMessagePtr_.reset();
        return false;
    }
    bytesSent_ = 0;
    const ChunkStep step = chunkStep(size, 0, chunkSize_);
    // A first chunk means more will follow, and sendNextChunk then goes to continueMessageSend
    // until the last one is out.
    multiChunk_ = step.type == firstChunkType;
    if (!writeChunk(step.type, step.count))
    {
        linkError("(kvex::QZMessageManager::attemptBeginMessageSend()) CorvaneHIDSender.send() failed.");
        multiChunk_ = false;
        if (sendingHeartbeat_)
        {
            // A heartbeat is made afresh at the next idle step.
            sendMessagePtr_.reset();
            sendingHeartbeat_ = false;
        }
        else
        {
            // Put back at the front, so it is tried again before anything queued in the meantime.
            std::lock_guard<std::mutex> lock(queueMutex_);
            messageSendQueue_.push_front(std::move(sendMessagePtr_));
        }
        return false;
    }
    bytesSent_ = static_cast<std::uint16_t>(bytesSent_ + step.count);
    lastSendTime_ = now();
    // If a heartbeat counted as traffic, each one would start the quiet period again.
    if (!sendingHeartbeat_)
    {
        lastTrafficTime_ = lastSendTime_;
    }
    return true;
}

// After a failed write neither bytesSent_ nor multiChunk_ changes, so the next call sends the same
// chunk again.
bool QZMessageManager::continueMessageSend()
{
    if (!sendChunkPtr_)
    {
        linkError(
            "(kvex::QZMessageManagercontinueMessageSend()) Tried to send while sendChunkPtr was nullptr "
            "(sendChunkPtr should never be re-allocated or nulled). Returning.\r\n");
        return false;
    }
    if (!sendMessagePtr_)
    {
        linkError("(kvex::QZMessageManagercontinueMessageSend()) Tried to continue sending send while "
                  "sendMessagePtr was nullptr. Returning.\r\n");
        return false;
    }
    const ChunkStep step = chunkStep(sendMessagePtr_->size(), bytesSent_, chunkSize_);
    if (!writeChunk(step.type, step.count))
    {
        linkError("(kvex::QZMessageManager::continueMessageSend()) CorvaneHIDSender.send() failed.");
        return false;
    }
    bytesSent_ = static_cast<std::uint16_t>(bytesSent_ + step.count);
    lastSendTime_ = now();
    lastTrafficTime_ = lastSendTime_;
    if (step.type == lastChunkType)
    {
        multiChunk_ = false;
    }
    return true;
}

// Continue chunks that still arrive for the dropped message are refused, because receiveNextChunk
// then finds no buffer.
void QZMessageManager::dropPartialMessage()
{
    reassembly_.reset();
    runningLength_ = 0;
}

// True also covers having nothing to do. All checks come before the copy, so a rejected chunk
// never leaves bytes in a message.
bool QZMessageManager::receiveNextChunk()
{
    // The finished message still occupies reassembly_, so later chunks wait in receiver_ until it
    // is retrieved.
    if (msgWaiting_)
    {
        return true;
    }
    auto chunk = receiver_.popChunk();
    if (!chunk)
    {
        return true;
    }
    if (chunk->size() <= 2)
    {
        // Only a short read delivers so little; what follows cannot belong to the partial message.
        dropPartialMessage();
        linkError(std::string(receiveTag) + "Received a malformed or empty message. Returning false.");
        return false;
    }
    const std::uint8_t type = (*chunk)[0];
    const std::size_t length = (*chunk)[1];
    if (type != firstChunkType && type != continueChunkType && type != lastChunkType)
    {
        dropPartialMessage();
        linkError(std::string(receiveTag) + "Received message's type is not valid. (type = " +
                  std::to_string(type) + ", size = " + std::to_string(length) + " Returning false.");
        return false;
    }
    if (type == firstChunkType && reassembly_)
    {
        // A lost last chunk must not corrupt the next message as well.
        dropPartialMessage();
        linkError(
            std::string(receiveTag) +
            "Received the start of a message while another was incomplete. Dropping the incomplete one.");
    }
    // Keeps the copy below inside the buffer, which has maxMessageSize bytes when a first chunk
    // began it.
    if (runningLength_ + length > maxMessageSize)
    {
        dropPartialMessage();
        linkError(std::string(receiveTag) + "Received message is too large. Returning false.");
        return false;
    }
    if (length + 2 > chunkSize_)
    {
        dropPartialMessage();
        linkError(std::string(receiveTag) + "Payload size too large. Dropping message.\r\n");
        return false;
    }
    if (length == 0)
    {
        dropPartialMessage();
        linkError(std::string(receiveTag) + "Payload is empty. Dropping message.\r\n");
        return false;
    }
    if (length + 2 > chunk->size())
    {
        // A short read: the missing bytes are never made up from stale ones.
        dropPartialMessage();
        linkError(std::string(receiveTag) +
                  "Chunk is shorter than its length byte claims. Dropping message.");
        return false;
    }
    if (!reassembly_)
    {
        if (type == continueChunkType)
        {
            linkError(std::string(receiveTag) +
                      "No buffer allocated, but received a MessageContinue. Returning false.");
            return false;
        }
        // After a first chunk the total is still unknown, so the largest size is allocated. A last
        // chunk without a predecessor is a whole message and needs only its own length.
        reassembly_ = std::make_unique<ByteBuffer>(type == firstChunkType ? maxMessageSize : length, 0);
    }
    std::copy_n(chunk->begin() + 2, length, reassembly_->begin() + runningLength_);
    runningLength_ = static_cast<std::uint16_t>(runningLength_ + length);
    if (type == lastChunkType)
    {
        // Cuts off the unused zeros before decoding: payloads of 60 and 20 bytes leave 80.
        reassembly_->resize(runningLength_);
        runningLength_ = 0;
        msgWaiting_ = true;
    }
    return true;
}

} // namespace kvex
