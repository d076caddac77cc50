#pragma once

#include "amp-sim/NormalModeDevice.h"
#include "amp-sim/ScopedAttachment.h"
#include "hid-host/QZMessageManager.h"

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace linktest
{

// A hand-turned clock for the heartbeat, in nanoseconds.
class ManualClock
{
public:
    std::int64_t now() const { return now_->load(); }
    void advanceMs(std::int64_t ms) { *now_ += ms * 1'000'000; }
    void advanceNs(std::int64_t ns) { *now_ += ns; }
    kvex::QZMessageManager::Clock function() const
    {
        auto now = now_;
        return [now]
        {
            return now->load();
        };
    }

private:
    std::shared_ptr<std::atomic<std::int64_t>> now_ =
        std::make_shared<std::atomic<std::int64_t>>(1'000'000'000);
};

// An envelope whose encoding is exactly `size` bytes (7 or more), or none when no carrier fits.
std::optional<CorvaneMessageQZ> envelopeOfSize(std::size_t size);
std::string encode(const CorvaneMessageQZ& message);
std::string hex(const std::vector<std::uint8_t>& bytes, std::size_t count);
std::vector<std::uint8_t> bytesOf(const std::string& text);

// (type, length byte) of each report, in order.
std::vector<std::pair<int, int>> chunkHeaders(const std::vector<kvex::ampsim::Report>& reports);

// A normal-mode amplifier on the simulated bus and a link opened to it, with a manual clock so that no
// heartbeat goes out unless a test moves the clock.
class OpenLink
{
public:
    explicit OpenLink(
        std::uint16_t productId = kvex::ampsim::NormalModeDevice::kestrinCompact,
        std::chrono::nanoseconds heartbeatInterval = kvex::QZMessageManager::defaultHeartbeatInterval);
    ~OpenLink();

    kvex::QZMessageManager& link() { return *link_; }
    kvex::ampsim::NormalModeDevice& amp() { return *amp_; }
    ManualClock& clock() { return clock_; }

    // Send steps until the message in hand and the queue are both out (at most `limit` steps).
    void sendAll(int limit = 200);
    // Receive turns until the amplifier has nothing left for the host; returns every decoded message.
    std::vector<CorvaneMessageQZ> receiveAll(int extraTurns = 2);

private:
    ManualClock clock_;
    kvex::ampsim::ScopedAttachment<kvex::ampsim::NormalModeDevice> amp_;
    std::unique_ptr<kvex::QZMessageManager> link_;
};

} // namespace linktest
