#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{

// Records the usage events the process-wide analytics client sends. Before the first test runs it
// points the client at a loopback server, through a services file in a temporary XDG_CONFIG_HOME
// (which also keeps the stored ids out of the user's own folder).
class AnalyticsRecorder
{
public:
    static AnalyticsRecorder& instance();

    // Names of the track events received so far, in arrival order.
    std::vector<std::string> trackedEvents() const;
    std::size_t count(const std::string& event) const;
    // Sends a sentinel event through the client and waits until the server has it: every event
    // queued before it has then been sent.
    bool settle();

private:
    AnalyticsRecorder();
    ~AnalyticsRecorder();

    struct State;
    std::unique_ptr<State> state;
};

} // namespace kvex::test
