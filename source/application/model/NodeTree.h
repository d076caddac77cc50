#pragma once

#include "application/model/NodeObject.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvex::sevo::model
{
class NodeModel;
class SignalChainModel;
} // namespace kvex::sevo::model

namespace kvex::sevo::ui
{

// The parameter values of the shown chain, one NodeObject per node id. Built anew for every chain
// the editor takes; the views bind to the shared values of its entries. Message thread only.
class NodeTree
{
public:
    using Nodes = std::unordered_map<std::string, NodeObject>;

    NodeTree() = default;

    // Empty for a chain without nodes. A non-empty chain without an amplifier node throws the
    // chain's own std::runtime_error ("NodeModelChainer::ampNodeModel not found").
    static NodeTree fromSignalChain(const model::SignalChainModel& chain);
    // A later node replaces an earlier one of the same id.
    static NodeTree fromNodes(const std::vector<model::NodeModel>& nodes);

    // Throws std::runtime_error when there is no such node; never inserts.
    NodeObject& nodeForId(const std::string& nodeId);
    const NodeObject& nodeForId(const std::string& nodeId) const;

    bool contains(const std::string& nodeId) const { return nodes_.count(nodeId) != 0; }
    std::size_t size() const { return nodes_.size(); }
    bool empty() const { return nodes_.empty(); }
    const Nodes& nodes() const { return nodes_; }

private:
    // Keeps an entry already present: the earlier part of a chain wins.
    void insertMissing(const NodeTree& other);

    Nodes nodes_;
};

} // namespace kvex::sevo::ui
