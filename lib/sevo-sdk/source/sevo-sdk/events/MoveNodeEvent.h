/*
 * Adds a pair of 32-bit integers to the node and unit ids that NodeEvent stores, under a type id
 * of its own.
 */
#pragma once

#include "sevo-sdk/events/NodeEvent.h"

#include <cstdint>
#include <utility>

namespace kvex::sevo::events
{

/// Moves a node; nothing posts or consumes it.
class MoveNodeEvent : public NodeEvent
{
public:
    using Parent = NodeEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<MoveNodeEvent>();
        return id;
    }

    // Both strings are taken by value and moved on into NodeEvent, so temporaries are handed over
    // without a copy.
    MoveNodeEvent(std::string newNodeId, std::string newDspUnitId,
                  std::pair<std::int32_t, std::int32_t> newPosition)
        : NodeEvent(std::move(newNodeId), std::move(newDspUnitId))
        , position(std::move(newPosition))
    {
        eventTypeId = typeId();
    }

    std::pair<std::int32_t, std::int32_t> position;
};

} // namespace kvex::sevo::events
