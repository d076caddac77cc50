#pragma once

#include "sevo-sdk/events/EventBase.h"

#include <memory>
#include <string>

namespace kvex::sevo::interface
{

/// What the device's event handler needs of the device model: its queue and three of its
/// observable's subjects. The device adapts its own model to this; tests stand in for it.
class IDeviceModelSink
{
public:
    virtual ~IDeviceModelSink() = default;

    /// Pushes the event on the model handler's queue and wakes its worker.
    virtual void postEvent(std::unique_ptr<events::EventBase> event) = 0;
    virtual void postNodeReplaced(const std::string& nodeId, const std::string& newNodeId,
                                  const std::string& dspUnitId) = 0;

    virtual void publishConnected(bool connected) = 0;
    virtual void publishDisconnected(bool disconnected) = 0;
    virtual void publishClosing(bool closing) = 0;
};

} // namespace kvex::sevo::interface
