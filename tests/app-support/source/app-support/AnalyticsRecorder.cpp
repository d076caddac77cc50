/*
 * Captures usage reports by running a loopback server and writing a services file that names its
 * address. Each query reads the server's request list again, skips the requests before a shared
 * start index, and parses the rest into events. The waits poll those queries until a condition
 * holds or time runs out. Settling sends a marker event through the real client, and the queries
 * filter that marker out.
 */
#include "app-support/AnalyticsRecorder.h"

#include "connect-client/analytics/Analytics.h"

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <thread>

namespace kvex::test
{
namespace
{
constexpr const char* markerEvent = "Test Recorder Marker";

// A body that isn't JSON still yields an event, with its path but no name or properties, so a
// malformed report stays visible in the list.
AnalyticsRecorder::Event toEvent(const RecordedRequest& request)
{
    AnalyticsRecorder::Event event;
    event.path = request.path;
    try
    {
        event.body = nlohmann::json::parse(request.body);
    }
    catch (const nlohmann::json::exception&)
    {
        return event;
    }
    // Both keys are tried without stopping at the first, so "name" wins if a body holds both as
    // strings.
    for (const char* key : {"event", "name"})
    {
        if (const auto it = event.body.find(key); it != event.body.end() && it->is_string())
        {
            event.name = it->get<std::string>();
        }
    }
    if (const auto it = event.body.find("properties"); it != event.body.end())
    {
        event.properties = *it;
    }
    return event;
}
} // namespace

AnalyticsRecorder& AnalyticsRecorder::instance()
{
    static AnalyticsRecorder recorder;
    return recorder;
}

AnalyticsRecorder::AnalyticsRecorder()
    : configHome_(std::filesystem::temp_directory_path() /
                  ("analytics-recorder-" + std::to_string(::getpid())))
{
    for (const char* path : {"/v1/track", "/v1/screen", "/v1/identify", "/v1/alias"})
    {
        server_.reply("POST", path, Reply{200, "OK", "application/json", "{}", false});
    }
    // Process ids get reused, so a folder left by an earlier run could hold stale ids or settings.
    std::filesystem::remove_all(configHome_);
    const auto folder = configHome_ / "Corvane Zuverazediz" / "Corvane Sevo";
    std::filesystem::create_directories(folder);
    nlohmann::json services;
    services["analyticsBaseUri"] = server_.baseUri() + "/v1";
    services["environments"]["PROD"]["analyticsWriteKey"] = "recorder-key";
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // environment variable points at its folder.
    std::ofstream(folder / "services.json") << services.dump(2);
    ::setenv("XDG_CONFIG_HOME", configHome_.c_str(), 1);
}

std::vector<AnalyticsRecorder::Event> AnalyticsRecorder::events() const
{
    std::vector<Event> result;
    const auto requests = server_.requests();
    for (std::size_t i = seen_; i < requests.size(); ++i)
    {
        Event event = toEvent(requests[i]);
        if (event.name != markerEvent)
        {
            result.push_back(std::move(event));
        }
    }
    return result;
}

std::vector<AnalyticsRecorder::Event> AnalyticsRecorder::tracked(const std::string& name) const
{
    std::vector<Event> result;
    for (auto& event : events())
    {
        if (event.path == "/v1/track" && event.name == name)
        {
            result.push_back(std::move(event));
        }
    }
    return result;
}

bool AnalyticsRecorder::waitUntil(const std::function<bool(const std::vector<Event>&)>& condition,
                                  std::chrono::milliseconds limit) const
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    // The condition is tested before the deadline, so one that already holds returns at once
    // without sleeping.
    while (!condition(events()))
    {
        if (std::chrono::steady_clock::now() > deadline)
        {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

bool AnalyticsRecorder::waitForCount(const std::string& name, std::size_t wanted) const
{
    // Passes on at least the wanted count: with 2 wanted and 3 received it returns true, so a
    // surplus needs its own check.
    return waitUntil([&](const std::vector<Event>&) { return count(name) >= wanted; });
}

void AnalyticsRecorder::settle() const
{
    const auto markers = [this]
    {
        std::size_t n = 0;
        const auto requests = server_.requests();
        for (std::size_t i = seen_; i < requests.size(); ++i)
        {
            if (toEvent(requests[i]).name == markerEvent)
            {
                ++n;
            }
        }
        return n;
    };
    // Markers of earlier calls still count after the start index, so the wait is for one more than
    // now: with 1 present, it ends at 2.
    const std::size_t before = markers();
    sevo::ui::analytics::client().track(markerEvent, {});
    waitUntil([&](const std::vector<Event>&) { return markers() > before; });
}

void AnalyticsRecorder::clear()
{
    // Only moves the start index; the server keeps its requests, so indexes into its list stay
    // valid.
    seen_ = server_.requests().size();
}

} // namespace kvex::test
