/*
 * Assembles the node objects of a chain into one map keyed by node id. fromSignalChain builds a
 * tree for each part of the chain with fromNodes and merges them with insertMissing, whose order
 * of calls decides which node wins when an id occurs twice.
 */
#include "application/model/NodeTree.h"

#include "sevo-sdk/model/NodeModel.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <stdexcept>

namespace kvex::sevo::ui
{

NodeTree NodeTree::fromSignalChain(const model::SignalChainModel& chain)
{
    const auto& nodes = chain.nodeModelChainer();
    if (nodes.size() == 0)
    {
        return {};
    }
    // The amplifier first: a chain without one fails before anything is built.
    const NodeTree amp = fromNodes({nodes.ampNodeModel()});
    // Precedence follows the merge order: an id found both before and after the amplifier keeps
    // the object from before it.
    NodeTree merged = fromNodes(nodes.preAmpNodes());
    merged.insertMissing(amp);
    merged.insertMissing(fromNodes(nodes.postAmpNodes()));
    return merged;
}

NodeTree NodeTree::fromNodes(const std::vector<model::NodeModel>& nodes)
{
    NodeTree tree;
    for (const auto& node : nodes)
    {
        tree.nodes_.insert_or_assign(
            node.nodeId(), NodeObject(node.nodeId(), node.isBypassed(), NodeObject::fromNodeModel(node)));
    }
    return tree;
}

NodeObject& NodeTree::nodeForId(const std::string& nodeId)
{
    const auto found = nodes_.find(nodeId);
    if (found == nodes_.end())
    {
        throw std::runtime_error("NodeTree::nodeForId id not found!");
    }
    return found->second;
}

const NodeObject& NodeTree::nodeForId(const std::string& nodeId) const
{
    return const_cast<NodeTree&>(*this).nodeForId(nodeId);
}

void NodeTree::insertMissing(const NodeTree& other)
{
    for (const auto& [id, object] : other.nodes_)
    {
        // try_emplace leaves a present entry untouched; a copied object still shares its values
        // with the one in the other tree.
        nodes_.try_emplace(id, object);
    }
}

} // namespace kvex::sevo::ui
