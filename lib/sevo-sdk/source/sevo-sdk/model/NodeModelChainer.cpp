/*
 * Keeps the nodes of a preset in a vector whose order is the signal order, and converts that order
 * to and from a list of connections. Writing walks the vector and links each node to the one
 * before it; reading builds the nodes through NodeModelFactory, then follows the links, in
 * whatever order they are listed, until each one has its place. The editing methods find a node by
 * id or index and change the vector directly, so iterators and references from before an insertion
 * or removal must not be kept. Copied nodes share their parameter objects until cloneParameters is
 * called.
 */
#include "sevo-sdk/model/NodeModelChainer.h"

#include "sevo-sdk/model/NodeModelFactory.h"
#include "sevo-sdk/util/JsonNumbers.h"

#include <spdlog/spdlog.h>

#include <algorithm>
#include <stdexcept>
#include <unordered_map>

namespace kvex::sevo::model
{

namespace
{
constexpr const char* bypassId = "bypass";

void appendConnectionPair(nlohmann::json& connections, const std::string& from, const std::string& to)
{
    // One link becomes two entries, one per channel. A chain of three nodes has four links,
    // counting those from and to the preset, and so eight connections.
    for (const int channel : {0, 1})
    {
        connections.push_back({{"input", {{"index", channel}, {"nodeId", from}}},
                               {"output", {{"index", channel}, {"nodeId", to}}}});
    }
}

void setBypassPosition(NodeModel& node, bool bypassed)
{
    // A node without a bypass parameter is left as it is, which lets clearBypass run over the
    // whole chain without checking first.
    if (const auto bypass = node.parameterOwner().parameterForId(bypassId).lock())
    {
        bypass->setNormalized(bypassed ? 1.0 : 0.0);
    }
}
} // namespace

NodeModelChainer::NodeModelChainer() = default;

NodeModelChainer::NodeModelChainer(const NodeModelChainer& other) = default;

NodeModelChainer& NodeModelChainer::operator=(const NodeModelChainer& other) = default;

NodeModelChainer::~NodeModelChainer() = default;

void NodeModelChainer::serialize(nlohmann::json& json) const
{
    // Both values start as null and become arrays at the first push_back. The closing link is
    // always added, so "connections" is an array even for an empty chain, which then holds just
    // the "preset" to "preset" pair.
    nlohmann::json nodeValues;
    nlohmann::json connections;
    std::string previous = chainInputNodeId;
    for (const NodeModel& node : nodes)
    {
        nlohmann::json value;
        node.serialize(value);
        nodeValues.push_back(std::move(value));
        appendConnectionPair(connections, previous, node.nodeId());
        previous = node.nodeId();
    }
    appendConnectionPair(connections, previous, chainOutputNodeId);
    json["nodes"] = std::move(nodeValues);
    json["connections"] = std::move(connections);
}

void NodeModelChainer::deserialize(const nlohmann::json& json, int32_t deviceFamily)
{
    std::unordered_map<std::string, NodeModel> read;
    for (const nlohmann::json& element : json.at("nodes"))
    {
        NodeModel node = NodeModelFactory::instance().createNodeModel(element, deviceFamily);
        // Nodes are keyed by id, so when two elements share an id the later one replaces the
        // earlier.
        read[node.nodeId()] = std::move(node);
    }
    // Fetched before the chain is cleared, so a document without "nodes" or "connections" throws
    // while the old nodes are still in place.
    const nlohmann::json& connections = json.at("connections");
    nodes.clear();

    // A node id that no node of the document has gets an empty node stamped with that id, so it
    // counts as placed; each pass that does not complete must place a node, which bounds the
    // passes by the number of connections.
    const auto nodeFor = [&read](const std::string& nodeId)
    {
        const auto found = read.find(nodeId);
        if (found != read.end())
        {
            return found->second;
        }
        NodeModel placeholder;
        placeholder.setNodeId(nodeId);
        return placeholder;
    };
    const size_t passLimit = connections.size() + 1;
    // Links may be listed in any order. With a to b, preset to a, b to preset, the first pass
    // cannot place b because a is not there yet, but it places a at the front; the second pass
    // puts b behind a, finds every link resolved and returns.
    for (size_t pass = 0;; ++pass)
    {
        bool complete = true;
        bool placed = false;
        for (const nlohmann::json& connection : connections)
        {
            const nlohmann::json& input = connection.at("input");
            if (util::readInt32(input.at("index")) == 1)
            {
                continue; // the second channel repeats the first
            }
            const std::string in = input.at("nodeId").get<std::string>();
            const std::string out = connection.at("output").at("nodeId").get<std::string>();
            // A link into the preset's output places nothing. The test comes before the input test
            // because a "preset" to "preset" link, as written for an empty chain, would otherwise
            // insert a node called "preset".
            if (out == chainOutputNodeId)
            {
                continue;
            }
            if (in == chainInputNodeId)
            {
                if (!contains(out))
                {
                    nodes.insert(nodes.begin(), nodeFor(out));
                    placed = true;
                }
                continue;
            }
            // The source must already be in the chain, since the target goes directly behind it.
            // If it is not, the link waits for a later pass.
            const auto upstream = find(in);
            if (upstream == nodes.end())
            {
                complete = false;
                continue;
            }
            if (!contains(out))
            {
                nodes.insert(upstream + 1, nodeFor(out));
                placed = true;
            }
        }
        if (complete)
        {
            return;
        }
        // A pass that placed nothing leaves the chain as it found it, so another pass would end
        // the same way.
        if (!placed || pass + 1 >= passLimit)
        {
            throw std::runtime_error("NodeModelChainer::deserialize connections do not resolve");
        }
    }
}

NodeModelChainer::iterator NodeModelChainer::find(const std::string& nodeId)
{
    return std::find_if(nodes.begin(), nodes.end(), [&](const NodeModel& n) { return n.nodeId() == nodeId; });
}

NodeModelChainer::const_iterator NodeModelChainer::find(const std::string& nodeId) const
{
    return std::find_if(nodes.begin(), nodes.end(), [&](const NodeModel& n) { return n.nodeId() == nodeId; });
}

bool NodeModelChainer::contains(const std::string& nodeId) const
{
    return find(nodeId) != nodes.end();
}

NodeModel& NodeModelChainer::nodeModelForId(const std::string& nodeId)
{
    const auto found = find(nodeId);
    if (found == nodes.end())
    {
        throw std::runtime_error("NodeModelChainer::nodeModelForId not found");
    }
    return *found;
}

const NodeModel& NodeModelChainer::nodeModelForId(const std::string& nodeId) const
{
    // The const overloads reuse the lookup of the non-const ones. The cast is sound because that
    // lookup changes nothing and the result is handed out as const again.
    return const_cast<NodeModelChainer&>(*this).nodeModelForId(nodeId);
}

NodeModel& NodeModelChainer::nodeModelForIndex(size_t index)
{
    if (index >= nodes.size())
    {
        throw std::runtime_error("NodeModelChainer::nodeModelForIndex out of bounds");
    }
    return nodes[index];
}

const NodeModel& NodeModelChainer::nodeModelForIndex(size_t index) const
{
    return const_cast<NodeModelChainer&>(*this).nodeModelForIndex(index);
}

NodeModel& NodeModelChainer::ampNodeModel()
{
    const auto amp = std::find_if(nodes.begin(), nodes.end(), [](const NodeModel& n) { return n.isAmp(); });
    if (amp == nodes.end())
    {
        throw std::runtime_error("NodeModelChainer::ampNodeModel not found");
    }
    return *amp;
}

const NodeModel& NodeModelChainer::ampNodeModel() const
{
    return const_cast<NodeModelChainer&>(*this).ampNodeModel();
}

NodeModelChainer::Nodes NodeModelChainer::preAmpNodes() const
{
    const auto amp = std::find_if(nodes.begin(), nodes.end(), [](const NodeModel& n) { return n.isAmp(); });
    // The result is made of plain node copies, so changing a parameter through it also changes the
    // node in the chain.
    return Nodes(nodes.begin(), amp);
}

NodeModelChainer::Nodes NodeModelChainer::postAmpNodes() const
{
    auto amp = std::find_if(nodes.begin(), nodes.end(), [](const NodeModel& n) { return n.isAmp(); });
    Nodes after;
    // Without an amp there is no position after it, and amp + 1 below would step past the end of
    // the vector.
    if (amp == nodes.end())
    {
        return after;
    }
    std::copy_if(amp + 1, nodes.end(), std::back_inserter(after),
                 [](const NodeModel& n) { return !n.isAmp(); });
    return after;
}

void NodeModelChainer::insertAfter(const std::string& nodeId, const NodeModel& node)
{
    const auto found = find(nodeId);
    if (found == nodes.end())
    {
        throw std::runtime_error("NodeModelChainer::insertAfter - node not found!");
    }
    nodes.insert(found + 1, node);
}

void NodeModelChainer::insertBefore(const std::string& nodeId, const NodeModel& node)
{
    const auto found = find(nodeId);
    if (found == nodes.end())
    {
        throw std::runtime_error("NodeModelChainer::insertBefore - node not found!");
    }
    nodes.insert(found, node);
}

void NodeModelChainer::insertAt(const_iterator position, const NodeModel& node)
{
    // The position must be an iterator of this chain that is still valid, such as one from find or
    // end; it is not checked.
    nodes.insert(position, node);
}

void NodeModelChainer::pushFront(const NodeModel& node)
{
    nodes.insert(nodes.begin(), node);
}

void NodeModelChainer::pushBack(const NodeModel& node)
{
    nodes.push_back(node);
}

void NodeModelChainer::replaceNode(const std::string& nodeId, const NodeModel& node)
{
    // The assignment brings the new node's own id along, so the place answers to the old id
    // afterwards only if the new node carries the same one.
    const auto found = find(nodeId);
    if (found == nodes.end())
    {
        return;
    }
    *found = node;
    SPDLOG_LOGGER_CALL(spdlog::default_logger_raw(), spdlog::level::debug,
                       "*** NodeModelChainer::replaceNode {} : {}", node.corvaneId(), nodeId);
}

void NodeModelChainer::removeNode(const std::string& nodeId)
{
    const auto found = find(nodeId);
    if (found != nodes.end())
    {
        nodes.erase(found);
    }
}

void NodeModelChainer::move(size_t from, size_t to)
{
    // The value of to may equal the size, which means behind the last node, whereas from must name
    // an existing node.
    if (from >= nodes.size() || to > nodes.size())
    {
        throw std::runtime_error("NodeModelChainer::move out of bounds");
    }
    NodeModel node = nodes[from];
    nodes.erase(nodes.begin() + static_cast<std::ptrdiff_t>(from));
    // Erasing shifts the later nodes down by one, so a target behind the source is reduced by one.
    // In a, b, c, d, move(0, 2) erases a, inserts at 1 and gives b, a, c, d; move(3, 1) needs no
    // correction and gives a, d, b, c.
    const size_t target = to > from ? to - 1 : to;
    nodes.insert(nodes.begin() + static_cast<std::ptrdiff_t>(target), std::move(node));
}

void NodeModelChainer::bypassNode(const std::string& nodeId, bool bypassed)
{
    const auto found = find(nodeId);
    // Unlike clearBypass, an explicit request for a node that has no bypass parameter is an error,
    // reported the same way as an unknown id.
    if (found == nodes.end() || !found->hasBypass())
    {
        throw std::runtime_error("NodeModelChainer::bypassNode node not found");
    }
    setBypassPosition(*found, bypassed);
}

void NodeModelChainer::bypassNode(size_t index, bool bypassed)
{
    if (index >= nodes.size())
    {
        throw std::runtime_error("NodeModelChainer::bypassNode node out of bounds");
    }
    bypassNode(nodes[index].nodeId(), bypassed);
}

void NodeModelChainer::cloneParameters()
{
    for (NodeModel& node : nodes)
    {
        // Needed after copying a chain that is to be edited on its own, because the copy still
        // points at the parameter objects of the source.
        node.cloneParameters();
    }
}

void NodeModelChainer::clearBypass()
{
    for (NodeModel& node : nodes)
    {
        setBypassPosition(node, false);
    }
}

} // namespace kvex::sevo::model
