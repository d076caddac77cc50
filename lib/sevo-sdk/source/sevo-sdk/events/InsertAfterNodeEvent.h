/*
 * Passes a node id and a unit id to NodeEvent, which stores both; only the type id tells this
 * insertion from other node edits.
 */
#pragma once

#include "sevo-sdk/events/NodeEvent.h"

#include <utility>

namespace kvex::sevo::events
{

/// Asks for dspUnitId to be inserted after the node.
class InsertAfterNodeEvent : public NodeEvent
{
public:
    using Parent = NodeEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<InsertAfterNodeEvent>();
        return id;
    }

    InsertAfterNodeEvent(std::string newNodeId, std::string newDspUnitId)
        : NodeEvent(std::move(newNodeId), std::move(newDspUnitId))
    {
        // Replaces the id that NodeEvent's constructor stored.
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
