#pragma once

#include "hid-host/ByteBuffer.h"
#include "hid-host/CorvaneHIDReceiver.h"
#include "hid-host/CorvaneHIDSender.h"
#include "hid-host/CorvaneMessageQZDecoder.h"
#include "hid-host/CorvaneMessageQZEncoder.h"
#include "hid-host/HidApiLifetime.h"
#include "hid-host/QZDeviceEntry.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <hidapi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvex
{

// The one link to the connected amplifier: lists, opens and closes amplifiers, cuts each outgoing
// envelope into chunks of at most 61 bytes (one 64-byte report each) and reassembles incoming chunks
// into envelopes of at most 4000 bytes. It has no thread of its own: the device's receive thread pumps
// it (receive, processMessages), the device's worker queues with sendMessage. It never throws; failures
// are a false or null result and one line on standard error.
class QZMessageManager
{
public:
    // Steady-clock time in nanoseconds; tests inject their own.
    using Clock = std::function<std::int64_t()>;

    static constexpr std::uint8_t firstChunkType = 0x33;
    static constexpr std::uint8_t continueChunkType = 0x34;
    static constexpr std::uint8_t lastChunkType = 0x35;
    static constexpr std::uint16_t maxMessageSize = 4000;

    static constexpr std::chrono::nanoseconds defaultHeartbeatInterval{1'000'000'000};
    // After the last report read or the last chunk of a message written (not a heartbeat) the link
    // counts as busy this long: an amplifier that is talking or answering gets the 1 ms turns.
    static constexpr std::chrono::milliseconds quietAfter{20};

    QZMessageManager();
    // Tests slow the heartbeat down so that only what they do ends a rest.
    explicit QZMessageManager(Clock clock,
                              std::chrono::nanoseconds heartbeatInterval = defaultHeartbeatInterval);
    // Does not close the device: the owner closes first.
    ~QZMessageManager();
    QZMessageManager(const QZMessageManager&) = delete;
    QZMessageManager& operator=(const QZMessageManager&) = delete;

    std::vector<QZDeviceEntry> enumerateDevices() const;
    bool open(const QZDeviceEntry& entry);
    bool isOpen() const;
    bool close();
    void resetState();
    void consumeOldMessages();
    std::string getDeviceString() const;

    // Queues one encoded envelope; false when nothing is open, when a message already waits to go out,
    // or when the envelope does not encode. The envelope is consumed in every case.
    bool sendMessage(std::unique_ptr<CorvaneMessageQZ> message);
    // One poll of the amplifier. It waits for a report (the read time-out paces the receive thread)
    // only while nothing waits to go out: a queued message or the rest of one goes at the next step.
    // Given a rest limit above the read time-out, a quiet link (restTime) takes what report is already
    // there and, finding none, rests up to that limit instead of reading again: a queued message,
    // interruptRest or the heartbeat's time ends the rest at once, so nothing waits for it to end.
    void receive(std::chrono::milliseconds restLimit = std::chrono::milliseconds::zero());
    // How long a receive with this limit would rest now: nothing while anything is queued or partly
    // sent, a chunk or a message is in hand or the link is busy, and never past the heartbeat's time.
    std::chrono::nanoseconds restTime(std::chrono::milliseconds restLimit);
    // Ends the rest under way, or else the next one, at once: for a receive thread told to stop.
    void interruptRest();
    // A receive is resting now; any thread may ask.
    bool resting() const { return resting_; }
    // A message is queued or partly sent. For the thread that pumps the link.
    bool hasOutgoing();
    void processMessages();
    bool isMessageWaiting() const;
    std::unique_ptr<CorvaneMessageQZ> retrieveDecodedMessage();

    bool sendNextChunk();
    bool attemptBeginMessageSend();
    bool continueMessageSend();
    bool receiveNextChunk();

private:
    bool writeChunk(std::uint8_t type, std::size_t count);
    bool isQuiet();
    void rest(std::chrono::nanoseconds duration);
    void dropPartialMessage();
    std::int64_t now() const { return clock_(); }

    HidApiLifetime hidApi_;
    Clock clock_;
    std::atomic<hid_device*> device_{nullptr};
    const std::uint8_t chunkSize_ = 63;
    std::int64_t lastSendTime_ = 0;
    const std::int64_t heartbeatInterval_;
    std::mutex queueMutex_;
    std::deque<std::unique_ptr<ByteBuffer>> messageSendQueue_;
    // A rest waits here under queueMutex_ for a queued message or an interruption.
    std::condition_variable restCondition_;
    bool restInterrupted_ = false; // guarded by queueMutex_
    std::atomic<bool> resting_{false};
    // Steady-clock nanoseconds of the last report read or message chunk written; receive thread only.
    std::int64_t lastTrafficTime_ = 0;
    std::unique_ptr<ByteBuffer> sendMessagePtr_;
    // The message now going out is the link's own heartbeat, which never goes back into the queue.
    bool sendingHeartbeat_ = false;
    std::uint16_t bytesSent_ = 0;
    std::shared_ptr<ByteBuffer> sendChunkPtr_;
    bool multiChunk_ = false;
    CorvaneMessageQZEncoder encoder_{maxMessageSize};
    CorvaneHIDSender sender_{64};
    std::unique_ptr<ByteBuffer> reassembly_;
    std::uint16_t runningLength_ = 0;
    std::atomic<bool> msgWaiting_{false};
    CorvaneMessageQZDecoder decoder_;
    CorvaneHIDReceiver receiver_;
};

} // namespace kvex
