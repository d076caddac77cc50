#pragma once

#include "sevo-sdk/model/NodeModel.h"
#include "sevo-sdk/util/ISerializable.h"

#include <cstddef>
#include <string>
#include <vector>

namespace kvex::sevo::model
{

/// The id that stands for the preset's own input (the first source) and output (the last sink)
/// in a chain's connections. Constant-initialised, so usable during static initialisation.
inline constexpr char chainInputNodeId[] = "preset";
inline constexpr char chainOutputNodeId[] = "preset";

/// The audio graph of one preset: DSP nodes by value in signal order, strictly linear. The
/// document form is the node list plus a list of connections, two per link (channels 0 and 1).
/// Operations that take a node id act on the first node with that id.
class NodeModelChainer : public kvex::ISerializableWithDevice
{
public:
    using Nodes = std::vector<NodeModel>;
    using iterator = Nodes::iterator;
    using const_iterator = Nodes::const_iterator;

    NodeModelChainer();
    NodeModelChainer(const NodeModelChainer& other);
    NodeModelChainer& operator=(const NodeModelChainer& other);
    ~NodeModelChainer() override;

    /// Writes "nodes" (null for an empty chain) and "connections" from "preset" to "preset".
    void serialize(nlohmann::json& json) const override;
    /// Builds every node of "nodes" for the family and places them by following "connections".
    /// Connections that never resolve end the read with std::runtime_error; the chain then holds
    /// the nodes placed so far.
    void deserialize(const nlohmann::json& json, int32_t deviceFamily) override;

    size_t size() const { return nodes.size(); }
    iterator begin() { return nodes.begin(); }
    iterator end() { return nodes.end(); }
    const_iterator begin() const { return nodes.begin(); }
    const_iterator end() const { return nodes.end(); }
    iterator find(const std::string& nodeId);
    const_iterator find(const std::string& nodeId) const;
    bool contains(const std::string& nodeId) const;

    NodeModel& nodeModelForId(const std::string& nodeId);
    const NodeModel& nodeModelForId(const std::string& nodeId) const;
    NodeModel& nodeModelForIndex(size_t index);
    const NodeModel& nodeModelForIndex(size_t index) const;
    NodeModel& ampNodeModel();
    const NodeModel& ampNodeModel() const;
    /// Copies of the nodes before the first amp node (all of them when there is none).
    Nodes preAmpNodes() const;
    /// Copies of the nodes after the first amp node, without further amp nodes.
    Nodes postAmpNodes() const;

    void insertAfter(const std::string& nodeId, const NodeModel& node);
    void insertBefore(const std::string& nodeId, const NodeModel& node);
    void insertAt(const_iterator position, const NodeModel& node);
    void pushFront(const NodeModel& node);
    void pushBack(const NodeModel& node);
    /// Copy-assigns the node over the first node with the id; nothing when there is none.
    void replaceNode(const std::string& nodeId, const NodeModel& node);
    void removeNode(const std::string& nodeId);
    /// Takes the node at `from` out and puts it back before the node that stood at `to`.
    void move(size_t from, size_t to);
    void bypassNode(const std::string& nodeId, bool bypassed);
    void bypassNode(size_t index, bool bypassed);
    void cloneParameters();
    void clearBypass();

private:
    Nodes nodes;
};

} // namespace kvex::sevo::model
