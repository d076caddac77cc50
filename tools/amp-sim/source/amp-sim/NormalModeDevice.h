#pragma once

#include "amp-sim/SimChunkAssembler.h"
#include "amp-sim/SimDevice.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace kvex::ampsim
{

// An amplifier in normal mode at the message level of the framing: it reassembles and checks what the
// host writes, decodes each envelope and records it, and hands it to its handler. It sends envelopes,
// arbitrary bytes or hand-made chunks back. The message-level amplifier builds on it.
class NormalModeDevice : public SimDevice
{
public:
    using Handler = std::function<void(const CorvaneMessageQZ&, NormalModeDevice&)>;

    static constexpr std::uint16_t kestrinCompact = 0x37;
    static constexpr std::uint16_t kestrinStage = 0x36;
    static constexpr std::uint16_t dovraCompact = 0x38;

    // Vendor 0x1ED8 and the product string of the model with that product id.
    static DeviceIdentity identityFor(std::uint16_t productId);

    explicit NormalModeDevice(std::uint16_t productId = kestrinCompact);
    explicit NormalModeDevice(DeviceIdentity identity);

    // What the host sent, heartbeats apart.
    std::vector<CorvaneMessageQZ> receivedMessages() const;
    std::size_t receivedCount() const;
    std::size_t heartbeatCount() const;
    // Framing and decoding faults of the host, one text each.
    std::vector<std::string> violations() const;
    void clearReceived();
    // Waits (for threaded tests) until at least `count` messages other than heartbeats have arrived.
    bool waitForMessages(std::size_t count, std::chrono::milliseconds timeout) const;

    void setHandler(Handler handler);

    // To the host.
    void sendToHost(const CorvaneMessageQZ& message, SimClock::duration delay = SimClock::duration::zero());
    // Any bytes, split by the framing: oversize or undecodable messages included.
    void sendBytesToHost(const std::vector<std::uint8_t>& bytes,
                         SimClock::duration delay = SimClock::duration::zero());
    // One hand-made chunk: wrong type, bad length, a continuation with no start.
    void sendChunkToHost(std::uint8_t type, std::uint8_t lengthByte, const std::vector<std::uint8_t>& payload,
                         SimClock::duration delay = SimClock::duration::zero());

protected:
    void onOutputReport(const Report& report) override;
    // Called for each decoded envelope other than a heartbeat, on the host's writing thread. The
    // default passes it to the handler.
    virtual void onMessage(const CorvaneMessageQZ& message);

private:
    void recordViolation(std::string text);

    SimChunkAssembler assembler_; // only touched from onOutputReport, which the base serialises
    // Keeps the reports of one message together when two threads send at once.
    std::mutex sendMutex_;
    mutable std::mutex mutex_;
    mutable std::condition_variable received_;
    std::vector<CorvaneMessageQZ> messages_;
    std::vector<std::string> violations_;
    std::size_t heartbeats_ = 0;
    Handler handler_;
};

} // namespace kvex::ampsim
