/*
 * Turns calls from the device handler into text, appends them to one of two lists under a mutex
 * and wakes waiting tests. Events and node replacements share a list, so their order relative to
 * each other is kept; the connected, disconnected and closing publications share the other. Tests
 * read copies of the lists or wait on a condition over them.
 */
#include "support/RecordingModel.h"

#include "support/EventText.h"

#include <algorithm>
#include <chrono>

namespace devicetest
{

namespace
{
constexpr auto hangGuard = std::chrono::seconds(60);
}

void RecordingModel::postEvent(std::unique_ptr<kvex::sevo::events::EventBase> event)
{
    // The event must not be null. It is destroyed when this method returns, so the text is all
    // that stays of it.
    auto text = describe(*event);
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(mutex);
        // The hook is copied under the lock and run without it, so it may itself call events() or
        // setOnEvent(); with the mutex held, that would deadlock.
        hook = onEvent;
    }
    if (hook)
    {
        hook(text);
    }
    record(events_, std::move(text));
}

void RecordingModel::postNodeReplaced(const std::string& nodeId, const std::string& newNodeId,
                                      const std::string& dspUnitId)
{
    // Built to match what describe() writes for a NodeReplacedEvent, with the new node last
    // although it is the second parameter: ("a", "b", "u") gives NodeReplaced(a,u,b).
    record(events_, "NodeReplaced(" + nodeId + "," + dspUnitId + "," + newNodeId + ")");
}

void RecordingModel::publishConnected(bool connected)
{
    record(publications_, connected ? "connected true" : "connected false");
}

void RecordingModel::publishDisconnected(bool disconnected)
{
    record(publications_, disconnected ? "disconnected true" : "disconnected false");
}

void RecordingModel::publishClosing(bool closing)
{
    record(publications_, closing ? "closing true" : "closing false");
}

void RecordingModel::record(std::vector<std::string>& list, std::string text)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(std::move(text));
    }
    changed.notify_all();
}

std::vector<std::string> RecordingModel::events() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return events_;
}

std::vector<std::string> RecordingModel::publications() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return publications_;
}

bool RecordingModel::waitForEvents(
    const std::function<bool(const std::vector<std::string>&)>& condition) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // The condition runs with the mutex held, so it must look at the list it is given and not call
    // back into this model.
    return changed.wait_for(lock, hangGuard, [&] { return condition(events_); });
}

bool RecordingModel::waitForEventCount(std::size_t count) const
{
    return waitForEvents([count](const std::vector<std::string>& events) { return events.size() >= count; });
}

bool RecordingModel::waitForPublication(const std::string& text) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // Searches the whole history, so a publication made before the call ends the wait at once.
    return changed.wait_for(
        lock, hangGuard,
        [&] { return std::find(publications_.begin(), publications_.end(), text) != publications_.end(); });
}

void RecordingModel::setOnEvent(std::function<void(const std::string&)> hook)
{
    std::lock_guard<std::mutex> lock(mutex);
    onEvent = std::move(hook);
}

} // namespace devicetest
