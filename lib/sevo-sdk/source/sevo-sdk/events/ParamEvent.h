#pragma once

#include "sevo-sdk/events/EventBase.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// A parameter value of one node. isDeviceReport is true only when the amplifier reported the change on its
/// own.
class ParamEvent : public EventBase
{
public:
    using Parent = EventBase;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<ParamEvent>();
        return id;
    }

    bool isDeviceReport;
    std::string nodeId;
    std::string parameterId;

protected:
    ParamEvent(bool newIsDeviceReport, std::string newNodeId, std::string newParameterId)
        : isDeviceReport(newIsDeviceReport)
        , nodeId(std::move(newNodeId))
        , parameterId(std::move(newParameterId))
    {
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
