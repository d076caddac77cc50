#pragma once

#include "sevo-sdk/events/NodeEvent.h"

#include <utility>

namespace kvex::sevo::events
{

/// Asks for a node to be removed; dspUnitId is empty.
class DeleteNodeEvent : public NodeEvent
{
public:
    using Parent = NodeEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<DeleteNodeEvent>();
        return id;
    }

    DeleteNodeEvent(std::string newNodeId, std::string newDspUnitId)
        : NodeEvent(std::move(newNodeId), std::move(newDspUnitId))
    {
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
