/*
 * Reports an insertion with two node ids: nodeId, kept by NodeEvent, is the existing neighbour,
 * and newNodeId is the node put before it.
 */
#pragma once

#include "sevo-sdk/events/NodeEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// A node of dspUnitId with the id newNodeId was inserted before the node.
class NodeInsertedBeforeEvent : public NodeEvent
{
public:
    using Parent = NodeEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<NodeInsertedBeforeEvent>();
        return id;
    }

    // Argument order matters: the first and third are both strings, so swapping the neighbour's id
    // and the new node's id still compiles.
    NodeInsertedBeforeEvent(std::string initialNodeId, std::string initialDspUnitId,
                            std::string initialNewNodeId)
        : NodeEvent(std::move(initialNodeId), std::move(initialDspUnitId))
        , newNodeId(std::move(initialNewNodeId))
    {
        eventTypeId = typeId();
    }

    std::string newNodeId;
};

} // namespace kvex::sevo::events
