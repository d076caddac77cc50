#pragma once

#include "support/LoopbackServer.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kvex::test
{

// Points the process-wide analytics client at a loopback server that records every usage report.
// `instance()` must run before anything in the test process calls `analytics::client()`: it gives
// the process a temporary XDG_CONFIG_HOME holding a services file with the recorder's address and a
// write key (so the stored ids land there too). Call it first in a fixture's constructor.
class AnalyticsRecorder
{
public:
    struct Event
    {
        std::string path; // "/v1/track", "/v1/identify", "/v1/alias", "/v1/screen"
        std::string name; // the event name of a track, the screen name of a screen
        nlohmann::json properties;
        nlohmann::json body;
    };

    static AnalyticsRecorder& instance();

    // Every report received since the last `clear`, in arrival order.
    std::vector<Event> events() const;
    std::vector<Event> tracked(const std::string& name) const;
    std::size_t count(const std::string& name) const { return tracked(name).size(); }

    // Waits until `condition` holds for the reports received; false when it never did.
    bool waitUntil(const std::function<bool(const std::vector<Event>&)>& condition,
                   std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
    bool waitForCount(const std::string& name, std::size_t count) const;
    // Queues a marker behind the reports queued so far and waits for it: those reports have then been
    // sent, though one still in flight may arrive just after. Tests of exact counts wait for the
    // count they expect first, then settle, then compare.
    void settle() const;
    // Forget the reports so far.
    void clear();

    const std::filesystem::path& configHome() const { return configHome_; }
    LoopbackServer& server() { return server_; }

private:
    AnalyticsRecorder();

    std::filesystem::path configHome_;
    LoopbackServer server_;
    std::size_t seen_ = 0;
};

} // namespace kvex::test
