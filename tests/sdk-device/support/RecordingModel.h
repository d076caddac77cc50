#pragma once

#include "sevo-sdk/interface/IDeviceModelSink.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace devicetest
{

/// Stands in for the device model: records, as text, every event handed to it and every
/// publication the handler makes, and lets a test wait for them.
class RecordingModel : public kvex::sevo::interface::IDeviceModelSink
{
public:
    void postEvent(std::unique_ptr<kvex::sevo::events::EventBase> event) override;
    void postNodeReplaced(const std::string& nodeId, const std::string& newNodeId,
                          const std::string& dspUnitId) override;
    void publishConnected(bool connected) override;
    void publishDisconnected(bool disconnected) override;
    void publishClosing(bool closing) override;

    std::vector<std::string> events() const;
    std::vector<std::string> publications() const;
    /// Waits until the events handed over so far satisfy the condition. The bound only keeps a
    /// broken test from hanging.
    bool waitForEvents(const std::function<bool(const std::vector<std::string>&)>& condition) const;
    bool waitForEventCount(std::size_t count) const;
    bool waitForPublication(const std::string& text) const;
    /// Runs for every event handed over, on the handing thread, before it is recorded.
    void setOnEvent(std::function<void(const std::string&)> hook);

private:
    void record(std::vector<std::string>& list, std::string text);

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> events_;
    std::vector<std::string> publications_;
    std::function<void(const std::string&)> onEvent;
};

} // namespace devicetest
