#pragma once

#include "sevo-sdk/events/NodeEvent.h"

#include <utility>

namespace kvex::sevo::events
{

/// Asks for a node's DSP unit to be replaced by dspUnitId.
class ReplaceNodeEvent : public NodeEvent
{
public:
    using Parent = NodeEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<ReplaceNodeEvent>();
        return id;
    }

    ReplaceNodeEvent(std::string newNodeId, std::string newDspUnitId)
        : NodeEvent(std::move(newNodeId), std::move(newDspUnitId))
    {
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
