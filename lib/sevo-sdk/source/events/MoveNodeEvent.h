/*
 * Describes a node's new place: its two ids go to the base and the position, a pair of signed
 * 32-bit numbers, stays here.
 */
#pragma once

#include "events/NodeEvent.h"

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
        // The function-local static draws the id once, on the first call; later calls return the
        // same number.
        static const std::uint32_t id = assignTypeId<MoveNodeEvent>();
        return id;
    }

    MoveNodeEvent(std::string nodeId, std::string dspUnitId, std::pair<std::int32_t, std::int32_t> position)
        : NodeEvent(std::move(nodeId), std::move(dspUnitId))
        , position(std::move(position))
    {
        eventTypeId = typeId();
    }

    std::pair<std::int32_t, std::int32_t> position;
};

} // namespace kvex::sevo::events
