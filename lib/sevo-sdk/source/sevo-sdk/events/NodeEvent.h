#pragma once

#include "sevo-sdk/events/CommandEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// An edit of one node of the current chain; dspUnitId is a unit's CorvaneId.
class NodeEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<NodeEvent>();
        return id;
    }

    std::string nodeId;
    std::string dspUnitId;

protected:
    NodeEvent(std::string newNodeId, std::string newDspUnitId)
        : nodeId(std::move(newNodeId))
        , dspUnitId(std::move(newDspUnitId))
    {
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
