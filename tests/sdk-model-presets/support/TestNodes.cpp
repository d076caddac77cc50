/*
 * Builds nodes and JSON fragments for tests from literals. One kind of node goes through the
 * parameter factory and so has working controls, while the other is read from a node value with an
 * empty parameter object. The wiring for a list of node ids is made separately.
 */
#include "support/TestNodes.h"

#include "sevo-sdk/model/ParameterModelFactory.h"

namespace testsupport
{

using kvex::sevo::model::NodeModel;
using nlohmann::json;

NodeModel effectNode(const std::string& nodeId, const std::string& unitId, float level)
{
    // The definition has no nodeId, so the id is set on its own at the end. The given level is not
    // checked against min and max here.
    const json definition = {{"CorvaneId", unitId},
                             {"nodeType", "dspUnit"},
                             {"defaultDspUnitParameters", {{"level", level}, {"bypass", false}}},
                             {"ui",
                              {{"hasBypass", true},
                               {"uiParameters", json::array({{{"controlType", "continuous"},
                                                              {"controlId", "level"},
                                                              {"displayType", "knob"},
                                                              {"displayName", "Level"},
                                                              {"paramGuiObjectNameMaximized", "k"},
                                                              {"paramGuiObjectNameMinimized", "k"},
                                                              {"min", 0},
                                                              {"max", 10}}})}}}};
    NodeModel node;
    node.parameterOwner().setParameters(
        kvex::sevo::model::ParameterModelFactory().makeParameters(definition));
    node.deserialize(definition);
    node.setNodeId(nodeId);
    return node;
}

NodeModel bareNode(const std::string& nodeId, const std::string& unitId)
{
    return NodeModel(nodeValue(nodeId, unitId));
}

// Each hop adds one entry per channel, so n ids give 2 * (n + 1) entries. {"a"} gives preset to a
// and then a to preset, each on channels 0 and 1; an empty list gives preset to preset.
json chainConnections(const std::vector<std::string>& nodeIds)
{
    json connections = json::array();
    std::string previous = "preset";
    auto pair = [&](const std::string& to)
    {
        for (int channel : {0, 1})
        {
            connections.push_back({{"input", {{"index", channel}, {"nodeId", previous}}},
                                   {"output", {{"index", channel}, {"nodeId", to}}}});
        }
        // Moves on only after both channels are written, since both must start at the same node.
        previous = to;
    };
    for (const std::string& id : nodeIds)
    {
        pair(id);
    }
    pair("preset");
    return connections;
}

json nodeValue(const std::string& nodeId, const std::string& unitId)
{
    return {{"CorvaneId", unitId},
            {"nodeType", "dspUnit"},
            {"nodeId", nodeId},
            {"dspUnitParameters", json::object()}};
}

} // namespace testsupport
