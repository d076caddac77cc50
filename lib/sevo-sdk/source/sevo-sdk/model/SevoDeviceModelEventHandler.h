#pragma once

#include "sevo-sdk/events/EventHandler.h"

#include <atomic>
#include <memory>
#include <string>

namespace kvex::sevo::events
{
class CommandAnsweredEvent;
} // namespace kvex::sevo::events

namespace kvex::sevo::model
{

class SevoDeviceModel;

/// The only writer of the device model: applies each event on its own worker, one at a time.
/// An exception from a model operation is logged and ends only that event's handling.
class SevoDeviceModelEventHandler : public events::EventHandler
{
public:
    /// Starts the worker.
    explicit SevoDeviceModelEventHandler(SevoDeviceModel& model);
    ~SevoDeviceModelEventHandler() override;

    /// Starts only while the model is attached: a stopped handler never runs again.
    void start() override;
    /// Ends and joins the worker, then detaches the model.
    void stop() override;
    bool matchEvent(std::unique_ptr<events::EventBase> event) override;

    void postNodeInsertedAfterEvent(std::string nodeId, std::string newNodeId, std::string dspUnitId);
    void postNodeInsertedBeforeEvent(std::string nodeId, std::string newNodeId, std::string dspUnitId);
    void postNodeReplacedEvent(std::string nodeId, std::string newNodeId, std::string dspUnitId);

private:
    bool apply(SevoDeviceModel& model, std::unique_ptr<events::EventBase>& event);
    void applyModalStatus(SevoDeviceModel& model, bool active, int32_t context);
    void applyAnswered(SevoDeviceModel& model, events::CommandAnsweredEvent& answered);

    std::atomic<SevoDeviceModel*> model;
};

} // namespace kvex::sevo::model
