/*
 * Catches the analytics client's requests on a loopback server so that tests can list and count
 * events. Building the single instance writes a services file that names this server and points
 * XDG_CONFIG_HOME at its folder; a global test environment does this before the first test.
 * Requests pile up for the whole run, so counts are cumulative, and settle should succeed before
 * they are read.
 */
#include "support/AnalyticsRecorder.h"

#include "analytics/Analytics.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace kvex::test
{
namespace
{
// Sent by settle and left out of trackedEvents, so a real event with this name would not be
// listed.
constexpr const char* sentinelEvent = "Recorder Sentinel";
} // namespace

struct AnalyticsRecorder::State
{
    std::filesystem::path configHome;
    LoopbackServer server;
    std::atomic<int> sentinels{0};
};

AnalyticsRecorder& AnalyticsRecorder::instance()
{
    // Built before the analytics client's first use, so it outlives the client.
    static AnalyticsRecorder recorder;
    return recorder;
}

AnalyticsRecorder::AnalyticsRecorder()
    : state(std::make_unique<State>())
{
    // The process id keeps test binaries that run at the same time out of each other's folders.
    state->configHome =
        std::filesystem::temp_directory_path() / ("ui-widgets-analytics-" + std::to_string(::getpid()));
    const auto folder = state->configHome / "Corvane Zuverazediz" / "Corvane Sevo";
    std::filesystem::create_directories(folder);
    for (const char* path : {"/v1/track", "/v1/screen", "/v1/identify", "/v1/alias"})
    {
        state->server.reply("POST", path, Reply{200, "OK", "", "", false});
    }
    const nlohmann::json services = {
        {"analyticsBaseUri", state->server.baseUri() + "/v1"},
        {"environments", {{"PROD", {{"analyticsWriteKey", "loopback-key"}}}}},
    };
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // environment variable leads to it.
    std::ofstream(folder / "services.json") << services.dump();
    ::setenv("XDG_CONFIG_HOME", state->configHome.c_str(), 1);
}

AnalyticsRecorder::~AnalyticsRecorder()
{
    std::error_code ignored;
    // The overload with an error code reports failure instead of throwing, which matters in a
    // destructor; a folder that cannot be removed is left behind.
    std::filesystem::remove_all(state->configHome, ignored);
}

std::vector<std::string> AnalyticsRecorder::trackedEvents() const
{
    std::vector<std::string> events;
    for (const auto& request : state->server.requests())
    {
        if (request.path == "/v1/track")
        {
            // With exceptions turned off, a body that is not JSON gives a non-object value and is
            // listed as an empty name.
            const auto body = nlohmann::json::parse(request.body, nullptr, false);
            const std::string name = body.is_object() ? body.value("event", "") : "";
            if (name != sentinelEvent)
            {
                events.push_back(name);
            }
        }
    }
    return events;
}

std::size_t AnalyticsRecorder::count(const std::string& event) const
{
    const auto events = trackedEvents();
    return static_cast<std::size_t>(std::count(events.begin(), events.end(), event));
}

bool AnalyticsRecorder::settle()
{
    kvex::sevo::ui::analytics::client().track(sentinelEvent, {});
    const int expected = ++state->sentinels;
    // The server answers every request: wait until this sentinel, and all before it, arrived.
    for (std::size_t total = state->server.requests().size() + 1;; ++total)
    {
        // A failed wait ends the search. After false, the recorded events may be incomplete.
        if (!state->server.waitForRequests(total))
        {
            return false;
        }
        // Counted afresh each round, because the server's list still holds the sentinels of
        // earlier calls: the third call needs three.
        int seen = 0;
        for (const auto& request : state->server.requests())
        {
            seen += request.body.find(sentinelEvent) != std::string::npos ? 1 : 0;
        }
        if (seen >= expected)
        {
            return true;
        }
    }
}

namespace
{
class AnalyticsEnvironment : public testing::Environment
{
public:
    void SetUp() override { AnalyticsRecorder::instance(); }
};

// GoogleTest takes ownership of the environment. The variable exists only so that the registration
// runs during static initialisation.
[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(new AnalyticsEnvironment);
} // namespace

} // namespace kvex::test
