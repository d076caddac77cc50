// The node tree: what it holds for a chain, the lookups and their texts, and how its values are
// shared with whoever binds to them.
#include "application/model/NodeTree.h"

#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/NodeModelFactory.h"
#include "sevo-sdk/model/ParameterModelFactory.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using kvex::sevo::model::MutableSignalChainModel;
using kvex::sevo::model::NodeModel;
using kvex::sevo::model::NodeModelFactory;
using kvex::sevo::model::ParameterModelFactory;
using kvex::sevo::ui::NodeObject;
using kvex::sevo::ui::NodeTree;
using nlohmann::json;

constexpr int guitar = 2;

NodeModel unit(const std::string& unitId, const std::string& nodeId)
{
    return NodeModelFactory::instance().createNodeModel(unitId, guitar, nodeId);
}

// Keeps the order of the list. It matters because the tree treats the nodes before and after the
// amplifier as separate parts.
MutableSignalChainModel chainOf(const std::vector<NodeModel>& nodes)
{
    MutableSignalChainModel chain;
    for (const auto& node : nodes)
    {
        chain.nodeModelChainer().pushBack(node);
    }
    return chain;
}

// A node of its own unit whose definition has a "bypass" of its own besides the standard one.
NodeModel nodeWithOwnBypass(const std::string& nodeId)
{
    // The definition causes a clash on purpose: hasBypass asks for the standard parameter, while
    // uiParameters lists a knob with the same control id and a default of 0.7.
    const json definition = {{"defaultDspUnitParameters", {{"bypass", 0.7}}},
                             {"ui",
                              {{"hasBypass", true},
                               {"uiParameters", json::array({{{"controlType", "continuous"},
                                                              {"controlId", "bypass"},
                                                              {"displayName", "Blend"},
                                                              {"displayType", "knob"},
                                                              {"paramGuiObjectNameMaximized", "knob_large"},
                                                              {"paramGuiObjectNameMinimized", "knob_small"},
                                                              {"units", "%"},
                                                              {"min", 0.0},
                                                              {"max", 1.0},
                                                              {"format", "%1.2f"}}})}}}};
    NodeModel node(json{{"CorvaneId", "DIRI_Test"},
                        {"nodeType", "dspUnit"},
                        {"nodeId", nodeId},
                        {"dspUnitParameters", json::object()}});
    node.parameterOwner().setParameters(ParameterModelFactory().makeParameters(definition));
    // Set once more because the parameters have just been replaced by ones made from a definition
    // that names no node.
    node.setNodeId(nodeId);
    return node;
}

// Turns a failed lookup into its text, so a test can compare the message. When nothing is thrown,
// "no error" makes the comparison fail readably. Exceptions of other types pass through and fail
// the test. The text is returned as a copy because the exception ends with its handler.
std::string errorOf(const std::function<void()>& action)
{
    try
    {
        action();
    }
    catch (const std::runtime_error& error)
    {
        return error.what();
    }
    return "no error";
}

TEST(NodeTree, HoldsEveryParameterOfEveryNodeWithItsPositionAndText)
{
    auto stomp = unit("DIRI_MildOverdrive", "stomp");
    // Moved by hand so that the tree is checked against a known position too, and not only against
    // whatever the units start with.
    stomp.parameterOwner().parameterForId("drive").lock()->setNormalized(0.25);
    const auto chain = chainOf({stomp, unit("DIRI_ChimeClassA", "amp"), unit("DIRI_AnalogDelay", "delay")});

    const NodeTree tree = NodeTree::fromSignalChain(chain);
    ASSERT_EQ(tree.size(), 3u);
    for (const auto& node : chain.nodeModelChainer())
    {
        const NodeObject& object = tree.nodeForId(node.nodeId());
        EXPECT_EQ(object.nodeId(), node.nodeId());
        // The unit's own and the standard parameters; merged ones the unit does not show have none.
        EXPECT_EQ(object.parameters().size(),
                  node.parameterOwner().dspParameterCount() + node.parameterOwner().standardParameterCount())
            << node.nodeId();
        // Each parameter is looked up by its control id, and its entry must carry the same ids,
        // position and text. Together with the count above this rules out both missing and surplus
        // entries.
        for (const auto& reference : node.parameterOwner().dspParameters())
        {
            const auto parameter = reference.lock();
            const auto& entry = object.paramterForId(parameter->controlId());
            EXPECT_EQ(entry.nodeId, node.nodeId());
            EXPECT_EQ(entry.controlId, parameter->controlId());
            EXPECT_DOUBLE_EQ(static_cast<double>(entry.value.getValue()), parameter->normalizedValue());
            EXPECT_EQ(entry.text.toString().toStdString(), parameter->displayText());
        }
    }
    // Checked against the number itself: the loop only shows that tree and model agree, which they
    // would also do if the 0.25 had been lost in the chain.
    EXPECT_DOUBLE_EQ(static_cast<double>(tree.nodeForId("stomp").paramterForId("drive").value.getValue()),
                     0.25);
}

// The tree's edge cases, one row each.
struct EdgeCase
{
    const char* name;
    std::function<void()> check;
};

// Needs no shared state, since each row builds its own tree inside its check.
class EdgeCases : public testing::TestWithParam<EdgeCase>
{
};

TEST_P(EdgeCases, Hold)
{
    GetParam().check();
}

// The pair is chosen for its differences: the stomp has "drive" and "bypass", the amplifier has
// neither. That lets a lookup fail on a node that exists.
NodeTree stompAndAmp()
{
    return NodeTree::fromSignalChain(
        chainOf({unit("DIRI_MildOverdrive", "stomp"), unit("DIRI_ChimeClassA", "amp")}));
}

// The lookup fails with its text and the tree keeps its size and its entries.
void expectMissing(const std::function<void(NodeTree&)>& lookup, const std::string& text)
{
    // The tree is built afresh and passed as non-const, so the lookup under test is the one that
    // could insert. An access like a map's operator[] would add an entry and change one of the two
    // counts.
    NodeTree tree = stompAndAmp();
    const auto nodes = tree.size();
    // The amplifier's entries are counted as well, because an unknown control id would be inserted
    // there and leave the number of nodes unchanged.
    const auto ampEntries = tree.nodeForId("amp").parameters().size();
    EXPECT_EQ(errorOf([&] { lookup(tree); }), text);
    EXPECT_EQ(tree.size(), nodes);
    EXPECT_EQ(tree.nodeForId("amp").parameters().size(), ampEntries);
}

INSTANTIATE_TEST_SUITE_P(
    NodeTree, EdgeCases,
    testing::Values(
        EdgeCase{"EmptyChainGivesAnEmptyTree",
                 []
                 {
                     // An empty chain is accepted although it has no amplifier; the next row shows
                     // that a chain with nodes but no amplifier is not.
                     NodeTree tree = NodeTree::fromSignalChain(MutableSignalChainModel());
                     EXPECT_TRUE(tree.empty());
                     EXPECT_EQ(errorOf([&] { tree.nodeForId("amp"); }), "NodeTree::nodeForId id not found!");
                 }},
        EdgeCase{"ChainWithoutAmplifierFails",
                 []
                 {
                     EXPECT_EQ(
                         errorOf(
                             []
                             { NodeTree::fromSignalChain(chainOf({unit("DIRI_MildOverdrive", "stomp")})); }),
                         "NodeModelChainer::ampNodeModel not found");
                 }},
        EdgeCase{"NodeWithoutBypassHasNoBypassEntry",
                 []
                 {
                     // The two calls treat the missing entry differently: setBypassValue ignores
                     // it, so a caller may use it on any node, while bypass has no value to return
                     // and throws.
                     NodeTree tree = stompAndAmp();
                     NodeObject& amp = tree.nodeForId("amp");
                     EXPECT_EQ(amp.parameters().count("bypass"), 0u);
                     const auto before = amp.parameters().size();
                     amp.setBypassValue(true);
                     // The count shows that the ignored write has not created an entry on the way.
                     EXPECT_EQ(amp.parameters().size(), before) << "setBypassValue does nothing";
                     EXPECT_EQ(errorOf([&] { amp.bypass(); }), "NodeObject::bypass id not found!");
                 }},
        EdgeCase{"BypassEntryHoldsTheNodesStateAsABool",
                 []
                 {
                     for (const bool bypassed : {false, true})
                     {
                         // A new node in each round, so the second state does not build on the
                         // first.
                         auto stomp = unit("DIRI_MildOverdrive", "stomp");
                         stomp.parameterOwner().parameterForId("bypass").lock()->setBoolValue(bypassed);
                         // Built from a list of nodes, which needs no amplifier, unlike a tree
                         // made from a chain.
                         const NodeTree tree = NodeTree::fromNodes({stomp});
                         const juce::var value =
                             tree.nodeForId("stomp").paramterForId("bypass").value.getValue();
                         EXPECT_TRUE(value.isBool()) << "the state, not a position";
                         EXPECT_EQ(static_cast<bool>(value), bypassed);
                     }
                 }},
        EdgeCase{"StandardParameterReplacesAUnitParameterOfTheSameId",
                 []
                 {
                     const auto node = nodeWithOwnBypass("stomp");
                     const auto standard = node.parameterOwner().standardParameters().front().lock();
                     // Makes sure the clash really exists before the result is judged.
                     ASSERT_EQ(standard->controlId(), "bypass");
                     const NodeObject object("stomp", false, NodeObject::fromNodeModel(node));
                     // Two parameters went in under one id and one entry comes out. The text below
                     // tells which of them it is.
                     ASSERT_EQ(object.parameters().size(), 1u);
                     EXPECT_EQ(object.paramterForId("bypass").text.toString().toStdString(),
                               standard->displayText());
                 }},
        EdgeCase{"SameIdLaterNodeWinsWithinAPart",
                 []
                 {
                     // Both nodes carry the id "stomp" within one list, so the second takes the
                     // place of the first.
                     const NodeTree tree = NodeTree::fromNodes(
                         {unit("DIRI_MildOverdrive", "stomp"), unit("DIRI_AnalogDelay", "stomp")});
                     // Fatal, since the line after it looks up the one node that must be left.
                     ASSERT_EQ(tree.size(), 1u);
                     EXPECT_EQ(tree.nodeForId("stomp").parameters().count("time"), 1u) << "the delay's";
                 }},
        EdgeCase{"SameIdEarlierPartWinsAcrossParts",
                 []
                 {
                     // Here the amplifier stands between the two "fx" nodes, so they belong to
                     // different parts and the rule turns round: the earlier one stays. The size
                     // of 2 is one "fx" plus the amplifier.
                     const NodeTree tree = NodeTree::fromSignalChain(
                         chainOf({unit("DIRI_MildOverdrive", "fx"), unit("DIRI_ChimeClassA", "amp"),
                                  unit("DIRI_AnalogDelay", "fx")}));
                     ASSERT_EQ(tree.size(), 2u);
                     EXPECT_EQ(tree.nodeForId("fx").parameters().count("drive"), 1u)
                         << "the one before the amplifier";
                     // The losing node is left out whole; its entries are not merged into the
                     // winner.
                     EXPECT_EQ(tree.nodeForId("fx").parameters().count("time"), 0u);
                 }},
        EdgeCase{"UnknownNodeInsertsNothing",
                 []
                 {
                     expectMissing([](NodeTree& tree) { tree.nodeForId("reverb"); },
                                   "NodeTree::nodeForId id not found!");
                 }},
        EdgeCase{"UnknownParameterInsertsNothing",
                 []
                 {
                     // The node lookup succeeds, so the failure has to come from the parameter
                     // lookup and carry its text.
                     expectMissing([](NodeTree& tree) { tree.nodeForId("amp").paramterForId("drive"); },
                                   "NodeObject::paramterForId id not found!");
                 }},
        EdgeCase{"BypassValueFollowsLaterWrites",
                 []
                 {
                     NodeTree tree = stompAndAmp();
                     NodeObject& stomp = tree.nodeForId("stomp");
                     // Copying a juce::Value copies a reference to its source and not the content,
                     // so this copy sees what is written later.
                     juce::Value bypass = stomp.bypass();
                     stomp.setBypassValue(true);
                     EXPECT_TRUE(static_cast<bool>(bypass.getValue()));
                     // Assigning a plain value writes into the shared source. It does not detach
                     // the entry from those who already refer to it.
                     stomp.paramterForId("bypass").value = false;
                     EXPECT_FALSE(static_cast<bool>(bypass.getValue()));
                 }},
        EdgeCase{"KnobsAndCopiesShareTheEntrysValues",
                 []
                 {
                     NodeTree tree = stompAndAmp();
                     // Copying the tree copies its juce::Value objects, which still refer to the
                     // same sources. A copy is therefore no snapshot: a write through either tree
                     // shows in both, and old values have to be kept as vars.
                     const NodeTree copy = tree;
                     juce::Value knob;
                     // This is how a control binds to an entry. From here on the knob and both
                     // trees share one source, so the 0.9 written to the knob is read back from
                     // the copy.
                     knob.referTo(tree.nodeForId("stomp").paramterForId("drive").value);
                     knob = 0.9;
                     EXPECT_DOUBLE_EQ(
                         static_cast<double>(copy.nodeForId("stomp").paramterForId("drive").value.getValue()),
                         0.9);
                     // The text is shared in the same way as the position, but it is a value of
                     // its own: writing the position has not changed it, and it has to be written
                     // separately.
                     tree.nodeForId("stomp").paramterForId("drive").text = "9.0";
                     EXPECT_EQ(copy.nodeForId("stomp").paramterForId("drive").text.toString(), "9.0");
                 }}),
    [](const testing::TestParamInfo<EdgeCase>& edgeCase) { return edgeCase.param.name; });

} // namespace
