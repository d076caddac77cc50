/*
 * Checks an ordered chain of effect nodes from two sides: as the reader and writer of a JSON
 * graph, and as an editable list. Short id lists drive many cases: chainOf and graphOf turn them
 * into a chain or a graph, the chain is read, written or edited, and idsOf turns the result back
 * into ids for comparison. In the graph the id preset stands for both ends of the chain, and the
 * order of the nodes comes from following the connections, not from their positions in the arrays.
 * A failed read can leave a partly built chain.
 */
#include "sevo-sdk/model/NodeModelChainer.h"
#include "common/LogCapture.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;
using testsupport::bareNode;
using testsupport::chainConnections;
using testsupport::effectNode;
using testsupport::nodeValue;

constexpr int32_t guitarFamily = 2;
// The one amp stands in the middle, so the list also serves as a split case. The order is not
// alphabetical: a read that merely sorted the ids would put amp first and fail.
const std::vector<std::string> guitarOrder = {"stomp", "mod", "amp", "delay", "reverb"};

// Keeps order and duplicates, so comparing two id lists also compares length and position.
std::vector<std::string> idsOf(const NodeModelChainer& chain)
{
    std::vector<std::string> ids;
    for (const NodeModel& node : chain)
    {
        ids.push_back(node.nodeId());
    }
    return ids;
}

// The same for the node list that preAmpNodes and postAmpNodes return, which is a different type
// from the chain.
std::vector<std::string> idsOf(const NodeModelChainer::Nodes& nodes)
{
    std::vector<std::string> ids;
    for (const NodeModel& node : nodes)
    {
        ids.push_back(node.nodeId());
    }
    return ids;
}

// Ids may repeat: a second stomp becomes a node of its own, which the replace, remove and bypass
// tests rely on. Nodes from effectNode can be bypassed, unlike those from bareNode.
NodeModelChainer chainOf(const std::vector<std::string>& ids)
{
    NodeModelChainer chain;
    for (const std::string& id : ids)
    {
        chain.pushBack(effectNode(id));
    }
    return chain;
}

// Builds the graph without calling serialize, so a mistake shared by writing and reading cannot
// hide. For a and b the links are preset to a, a to b and b to preset, each for channel 0 and then
// channel 1: six connections.
json graphOf(const std::vector<std::string>& ids)
{
    json nodes = json::array();
    for (const std::string& id : ids)
    {
        nodes.push_back(nodeValue(id));
    }
    return {{"nodes", nodes}, {"connections", chainConnections(ids)}};
}

// A chain of n nodes has n + 1 links, counting both ends, and each link is written once per
// channel: (5 + 1) * 2 = 12. The two channels of a link stand next to each other.
TEST(NodeChainWriteTest, FiveNodesGiveTwelveConnectionsInPairs)
{
    json graph;
    chainOf(guitarOrder).serialize(graph);
    EXPECT_EQ(graph.at("connections"), chainConnections(guitarOrder));
    const json& connections = graph.at("connections");
    ASSERT_EQ(connections.size(), 12u);
    // The input object names the node the signal comes from, and output the node it goes to. dump
    // gives object keys in alphabetical order, so input precedes output whatever order they were
    // set in.
    EXPECT_EQ(connections.front().dump(),
              R"({"input":{"index":0,"nodeId":"preset"},"output":{"index":0,"nodeId":"stomp"}})");
    EXPECT_EQ(connections[1].dump(),
              R"({"input":{"index":1,"nodeId":"preset"},"output":{"index":1,"nodeId":"stomp"}})");
    EXPECT_EQ(connections.back().dump(),
              R"({"input":{"index":1,"nodeId":"reverb"},"output":{"index":1,"nodeId":"preset"}})");
    ASSERT_EQ(graph.at("nodes").size(), 5u);
    EXPECT_EQ(graph.at("nodes")[2].at("nodeId"), "amp");
}

// Without nodes the single link runs from preset straight to preset, (0 + 1) * 2 = 2 connections,
// and nodes is written as null, not as an empty array.
TEST(NodeChainWriteTest, EmptyChainWritesNullNodesAndOnePair)
{
    json graph;
    NodeModelChainer().serialize(graph);
    EXPECT_EQ(graph.dump(),
              R"({"connections":[{"input":{"index":0,"nodeId":"preset"},"output":{"index":0,)"
              R"("nodeId":"preset"}},{"input":{"index":1,"nodeId":"preset"},"output":{"index":1,)"
              R"("nodeId":"preset"}}],"nodes":null})");
    // Starting with a node in the chain shows that null nodes are accepted and that the read
    // discards what was there.
    NodeModelChainer read = chainOf({"a"});
    read.deserialize(graph, guitarFamily);
    EXPECT_EQ(read.size(), 0u);
}

// However the document orders its nodes and connections, the chain comes out in signal order.
struct OrderCase
{
    // Becomes the suffix of the test name, so it must be unique in the suite and hold only
    // letters, digits or underscores.
    const char* name;
    // This function and the next edit their array in place. The test calls both in each case, so
    // neither may be left empty.
    std::function<void(json& nodes)> reorderNodes;
    std::function<void(json& connections)> reorderConnections;
};

void reverse(json& array)
{
    std::reverse(array.begin(), array.end());
}

// A new generator with a fixed seed in each call gives the same permutation on every run with the
// same standard library, so a failure can be repeated.
void shuffle(json& array)
{
    std::mt19937 random(7);
    std::shuffle(array.begin(), array.end(), random);
}

// Stands for no change; an empty std::function would throw when the test calls it.
void keep(json&) {}

// The second channel's connections given another input index; a number from outside may be of any
// size, and one out of the integer range must neither crash nor be taken for the second channel.
std::function<void(json&)> secondChannelIndex(json index)
{
    // The index is captured by value because the returned function runs later, when the test
    // executes and the parameter of this call is long gone.
    return [index](json& connections)
    {
        for (json& c : connections)
        {
            if (c["input"]["index"] == 1)
            {
                c["input"]["index"] = index;
            }
        }
    };
}

class NodeChainReadOrderTest : public testing::TestWithParam<OrderCase>
{
};

// The expected order is the same for all cases, so whatever a case changes must have no influence
// on it: array positions, and connections whose index is not 0.
TEST_P(NodeChainReadOrderTest, GivesTheChainOrder)
{
    json graph = graphOf(guitarOrder);
    GetParam().reorderNodes(graph["nodes"]);
    GetParam().reorderConnections(graph["connections"]);
    NodeModelChainer chain;
    chain.deserialize(graph, guitarFamily);
    EXPECT_EQ(idsOf(chain), guitarOrder);
}

// The long digit string does not fit 64 bits, so the JSON library stores it as a floating-point
// number. Converting such a value, or -1e300, to an integer type without a range check is
// undefined behaviour. The value 1.5 is within range but not whole, so it tests the comparison
// instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeChainReadOrderTest,
    testing::Values(OrderCase{"AsWritten", keep, keep}, OrderCase{"NodesReversed", reverse, keep},
                    OrderCase{"NodesShuffled", shuffle, keep},
                    OrderCase{"ConnectionsReversed", keep, reverse},
                    OrderCase{"ConnectionsShuffled", keep, shuffle},
                    OrderCase{"BothShuffled", shuffle, shuffle},
                    OrderCase{"ChannelZeroOnly", keep,
                              [](json& connections)
                              {
                                  // Keeps the six connections of channel 0 out of the twelve and
                                  // reverses them, so the whole chain has to come from one
                                  // channel, last link first.
                                  json zero = json::array();
                                  for (const json& c : connections)
                                  {
                                      if (c["input"]["index"] == 0)
                                      {
                                          zero.push_back(c);
                                      }
                                  }
                                  reverse(zero);
                                  // Assigned after the loop, because replacing the array while
                                  // iterating over it would invalidate the iterators.
                                  connections = zero;
                              }},
                    OrderCase{"SecondChannelIndexHuge", keep,
                              secondChannelIndex(json::parse("111111111111111111111111111111111111111111"
                                                             "11111111111111111111111111111111"))},
                    OrderCase{"SecondChannelIndexHugeNegative", keep, secondChannelIndex(-1e300)},
                    OrderCase{"SecondChannelIndexWithFraction", keep, secondChannelIndex(1.5)}),
    [](const testing::TestParamInfo<OrderCase>& info) { return info.param.name; });

TEST(NodeChainReadTest, WrittenChainReadsBack)
{
    json graph;
    chainOf(guitarOrder).serialize(graph);
    NodeModelChainer chain;
    chain.deserialize(graph, guitarFamily);
    EXPECT_EQ(idsOf(chain), guitarOrder);
    json again;
    chain.serialize(again);
    // Compares only the connections of the two texts; differences in the node bodies would not
    // show here.
    EXPECT_EQ(again.at("connections"), graph.at("connections"));
}

TEST(NodeChainReadTest, LaterNodeWithSameIdWinsAndUnreachedNodesAreDropped)
{
    json graph = graphOf({"stomp", "amp"});
    // Comes after the stomp that graphOf wrote, so two nodes have this id. The later one supplies
    // the unit, while the place still comes from the connections, and stomp appears once.
    graph["nodes"].push_back(nodeValue("stomp", "FX_Second"));
    // Listed in nodes but named by no connection, so no link leads to it.
    graph["nodes"].push_back(nodeValue("island", "FX_Island"));
    NodeModelChainer chain;
    chain.deserialize(graph, guitarFamily);
    EXPECT_EQ(idsOf(chain), (std::vector<std::string>{"stomp", "amp"}));
    EXPECT_EQ(chain.nodeModelForId("stomp").corvaneId(), "FX_Second");
}

// Malformed graphs: every read ends, with an error or with the nodes it could place.
struct MalformedCase
{
    const char* name;
    json graph;
    bool fails;
    // Filled in for failing cases too: nodes placed before the read gave up stay in the chain.
    std::vector<std::string> chainAfter;
};

// Puts from under input and to under output. The channel defaults to 0, the one the reader
// follows.
json connection(const std::string& from, const std::string& to, int channel = 0)
{
    return {{"input", {{"index", channel}, {"nodeId", from}}},
            {"output", {{"index", channel}, {"nodeId", to}}}};
}

// Unlike graphOf, takes the connections as given, so they may form loops, name ids outside nodeIds
// or be empty.
json graphWith(const std::vector<std::string>& nodeIds, json connections)
{
    json nodes = json::array();
    for (const std::string& id : nodeIds)
    {
        nodes.push_back(nodeValue(id));
    }
    return {{"nodes", nodes}, {"connections", std::move(connections)}};
}

class NodeChainMalformedTest : public testing::TestWithParam<MalformedCase>
{
};

TEST_P(NodeChainMalformedTest, Ends)
{
    const MalformedCase& c = GetParam();
    // No case expects old afterwards, so each one also shows that the earlier content is gone even
    // when the read fails.
    NodeModelChainer chain = chainOf({"old"});
    if (c.fails)
    {
        try
        {
            chain.deserialize(c.graph, guitarFamily);
            // FAIL records the failure and returns from the test, so a failing case reaches the
            // chain check below only through the handler.
            FAIL() << "read succeeded";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "NodeModelChainer::deserialize connections do not resolve");
        }
    }
    else
    {
        chain.deserialize(c.graph, guitarFamily);
    }
    EXPECT_EQ(idsOf(chain), c.chainAfter);
}

// The walk starts at preset and places a node once the node before it is placed. In DanglingLink a
// is placed, but x never is, so the link to b stays open and the read throws with a in the chain.
// In UnknownIdFirstThenChain the link from ghost is listed too early and resolves after preset to
// ghost. A link back to preset is not required. With no channel 0 connections at all, nothing is
// left open, so the result is an empty chain and no error.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeChainMalformedTest,
    testing::Values(
        MalformedCase{"LoopWithoutInput",
                      graphWith({"a", "b"}, {connection("a", "b"), connection("b", "a")}),
                      true,
                      {}},
        MalformedCase{"DanglingLink",
                      graphWith({"a", "b"},
                                {connection("preset", "a"), connection("x", "b"), connection("a", "preset")}),
                      true,
                      {"a"}},
        MalformedCase{"LoopAfterInput",
                      graphWith({"a", "b", "c"},
                                {connection("preset", "a"), connection("b", "c"), connection("c", "b")}),
                      true,
                      {"a"}},
        // An id that names no node gets an empty node of that id, placed once.
        MalformedCase{"UnknownIdIsPlacedOnce",
                      graphWith({"a", "b"}, {connection("preset", "a"), connection("a", "ghost"),
                                             connection("ghost", "b"), connection("b", "preset")}),
                      false,
                      {"a", "ghost", "b"}},
        MalformedCase{"UnknownIdWithUnresolvedLink",
                      graphWith({"a"}, {connection("preset", "ghost"), connection("x", "a")}),
                      true,
                      {"ghost"}},
        MalformedCase{"UnknownIdFirstThenChain",
                      graphWith({"b"}, {connection("ghost", "b"), connection("preset", "ghost")}),
                      false,
                      {"ghost", "b"}},
        MalformedCase{"NoConnections", graphWith({"a"}, json::array()), false, {}},
        MalformedCase{"ChannelOneOnly", graphWith({"a"}, {connection("preset", "a", 1)}), false, {}}),
    [](const testing::TestParamInfo<MalformedCase>& info) { return info.param.name; });

// The node made for an unknown id has an empty unit id and no parameters, yet counts as a full
// member of the chain.
TEST(NodeChainReadTest, PlaceholderHasNoUnit)
{
    NodeModelChainer chain;
    chain.deserialize(graphWith({}, {connection("preset", "ghost"), connection("ghost", "preset")}),
                      guitarFamily);
    ASSERT_EQ(chain.size(), 1u);
    EXPECT_EQ(chain.nodeModelForIndex(0).nodeId(), "ghost");
    EXPECT_EQ(chain.nodeModelForIndex(0).corvaneId(), "");
    EXPECT_EQ(chain.nodeModelForIndex(0).parameterOwner().parameterCount(), 0u);
}

struct MissingKeyCase
{
    const char* name;
    std::function<void(json&)> spoil;
    // Shows how far the read got. While old is still there, the chain had not been touched; a or
    // an empty list means the connections were already being followed.
    std::vector<std::string> chainAfter;
};

class NodeChainMissingKeyTest : public testing::TestWithParam<MissingKeyCase>
{
};

TEST_P(NodeChainMissingKeyTest, ThrowsTheJsonLibrarysException)
{
    json graph = graphOf({"a", "b"});
    GetParam().spoil(graph);
    NodeModelChainer chain = chainOf({"old"});
    // The JSON library's exceptions derive from std::exception, not std::runtime_error, so a
    // caller that catches only the latter misses them.
    EXPECT_THROW(chain.deserialize(graph, guitarFamily), json::exception);
    EXPECT_EQ(idsOf(chain), GetParam().chainAfter);
}

// For a and b, connection 0 is preset to a and connection 2 is a to b, both on channel 0. Damage
// in 0 therefore leaves nothing placed, and damage in 2 leaves a. A missing array or unit id is
// noticed before the old chain is dropped.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeChainMissingKeyTest,
    testing::Values(
        MissingKeyCase{"NoNodes", [](json& g) { g.erase("nodes"); }, {"old"}},
        MissingKeyCase{"NoConnections", [](json& g) { g.erase("connections"); }, {"old"}},
        MissingKeyCase{"NodeWithoutUnit", [](json& g) { g["nodes"][1].erase("CorvaneId"); }, {"old"}},
        MissingKeyCase{
            "InputWithoutIndex", [](json& g) { g["connections"][2]["input"].erase("index"); }, {"a"}},
        MissingKeyCase{
            "InputWithoutNodeId", [](json& g) { g["connections"][0]["input"].erase("nodeId"); }, {}},
        MissingKeyCase{
            "OutputWithoutNodeId", [](json& g) { g["connections"][2]["output"].erase("nodeId"); }, {"a"}},
        MissingKeyCase{"NoOutput", [](json& g) { g["connections"][0].erase("output"); }, {}}),
    [](const testing::TestParamInfo<MissingKeyCase>& info) { return info.param.name; });

TEST(NodeChainReadTest, SecondChannelIsNotRead)
{
    json graph = graphOf({"a"});
    // Connection 1 is the channel 1 copy of preset to a. Its output is not looked up because its
    // index is not 0, so the missing key goes unnoticed.
    graph["connections"][1].erase("output");
    NodeModelChainer chain;
    chain.deserialize(graph, guitarFamily);
    EXPECT_EQ(idsOf(chain), std::vector<std::string>{"a"});
}

struct MoveCase
{
    size_t from;
    // Counted in the chain as it stands before the move; a value equal to the size means the end.
    size_t to;
    std::vector<std::string> expected; // empty: out of bounds
};

class NodeChainMoveTest : public testing::TestWithParam<MoveCase>
{
};

// Moving 0 to 2 in A, B, C puts A before C and gives B, A, C, not B, C, A, because the target
// index refers to the chain before A is taken out.
TEST_P(NodeChainMoveTest, PutsTheNodeBeforeTheOneThatStoodAtTo)
{
    NodeModelChainer chain = chainOf({"A", "B", "C"});
    if (GetParam().expected.empty())
    {
        try
        {
            chain.move(GetParam().from, GetParam().to);
            FAIL() << "moved";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "NodeModelChainer::move out of bounds");
        }
        // A rejected move must not have taken the node out already.
        EXPECT_EQ(idsOf(chain), (std::vector<std::string>{"A", "B", "C"}));
        return;
    }
    chain.move(GetParam().from, GetParam().to);
    EXPECT_EQ(idsOf(chain), GetParam().expected);
}

// With three nodes, from may be 0 to 2 and to may be 0 to 3. Moving 1 to 1 or 1 to 2 changes
// nothing, since B already stands before C.
INSTANTIATE_TEST_SUITE_P(Cases, NodeChainMoveTest,
                         testing::Values(MoveCase{0, 2, {"B", "A", "C"}}, MoveCase{2, 0, {"C", "A", "B"}},
                                         MoveCase{0, 3, {"B", "C", "A"}}, MoveCase{1, 1, {"A", "B", "C"}},
                                         MoveCase{1, 2, {"A", "B", "C"}}, MoveCase{2, 1, {"A", "C", "B"}},
                                         MoveCase{3, 0, {}}, MoveCase{0, 4, {}}));

// Edits and lookups that fail, with their exact texts; a failed edit leaves the chain unchanged.
struct ChainErrorCase
{
    const char* name;
    std::function<void(NodeModelChainer&)> run;
    const char* text;
};

class NodeChainErrorTest : public testing::TestWithParam<ChainErrorCase>
{
};

TEST_P(NodeChainErrorTest, ThrowsItsText)
{
    NodeModelChainer chain = chainOf({"stomp", "amp"});
    // A node without a bypass parameter, needed by the BypassWithoutParameter case.
    chain.pushBack(bareNode("delay"));
    try
    {
        GetParam().run(chain);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), GetParam().text);
    }
    // Checked after each case, so an insert that fails to find its neighbour must not have added
    // the node.
    EXPECT_EQ(idsOf(chain), (std::vector<std::string>{"stomp", "amp", "delay"}));
}

// Ids are compared with case, so Amp does not find amp. A node that cannot be bypassed gives the
// same text as an unknown id. Index 3 equals the size and is the first one out of bounds;
// size_t{3} selects the overload that takes an index.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeChainErrorTest,
    testing::Values(
        ChainErrorCase{"ForId", [](NodeModelChainer& c) { c.nodeModelForId("mod"); },
                       "NodeModelChainer::nodeModelForId not found"},
        ChainErrorCase{"ForIndex", [](NodeModelChainer& c) { c.nodeModelForIndex(3); },
                       "NodeModelChainer::nodeModelForIndex out of bounds"},
        ChainErrorCase{"NoAmp",
                       [](NodeModelChainer&)
                       {
                           // Needs a chain of its own, because the shared one contains an amp.
                           NodeModelChainer other = chainOf({"stomp"});
                           other.ampNodeModel();
                       },
                       "NodeModelChainer::ampNodeModel not found"},
        ChainErrorCase{"InsertAfter", [](NodeModelChainer& c) { c.insertAfter("mod", bareNode("x")); },
                       "NodeModelChainer::insertAfter - node not found!"},
        ChainErrorCase{"InsertBefore", [](NodeModelChainer& c) { c.insertBefore("Amp", bareNode("x")); },
                       "NodeModelChainer::insertBefore - node not found!"},
        ChainErrorCase{"BypassUnknownId", [](NodeModelChainer& c) { c.bypassNode("mod", true); },
                       "NodeModelChainer::bypassNode node not found"},
        ChainErrorCase{"BypassWithoutParameter", [](NodeModelChainer& c) { c.bypassNode("delay", true); },
                       "NodeModelChainer::bypassNode node not found"},
        ChainErrorCase{"BypassIndex", [](NodeModelChainer& c) { c.bypassNode(size_t{3}, true); },
                       "NodeModelChainer::bypassNode node out of bounds"}),
    [](const testing::TestParamInfo<ChainErrorCase>& info) { return info.param.name; });

// The chain grows from amp to amp, delay, then mod, amp, delay; stomp and reverb go to the ends,
// and eq lands at index 1 behind stomp. The first insert uses begin() of an empty chain, which is
// also its end.
TEST(NodeChainEditTest, Inserts)
{
    NodeModelChainer chain;
    chain.insertAt(chain.begin(), bareNode("amp"));
    chain.insertAfter("amp", bareNode("delay"));
    chain.insertBefore("amp", bareNode("mod"));
    chain.pushFront(bareNode("stomp"));
    chain.pushBack(bareNode("reverb"));
    chain.insertAt(chain.begin() + 1, bareNode("eq"));
    EXPECT_EQ(idsOf(chain), (std::vector<std::string>{"stomp", "eq", "mod", "amp", "delay", "reverb"}));
    EXPECT_TRUE(chain.contains("eq"));
    EXPECT_EQ(chain.find("mod") - chain.begin(), 2);
    EXPECT_EQ(chain.find("none"), chain.end());
}

TEST(NodeChainEditTest, ReplaceAndRemove)
{
    NodeModelChainer chain = chainOf({"stomp", "amp", "stomp"});
    // Must exist before the replacement, whose log line it collects.
    kvex::test::LogCapture log;
    chain.replaceNode("stomp", bareNode("stomp", "FX_New"));
    EXPECT_EQ(chain.nodeModelForIndex(0).corvaneId(), "FX_New");
    EXPECT_EQ(chain.nodeModelForIndex(2).corvaneId(), "FX_Test");
    EXPECT_EQ(log.messages(), std::vector<std::string>{"*** NodeModelChainer::replaceNode FX_New : stomp"});

    // Replacing an id that is not there does nothing, silently: the log still holds one message.
    // Removing an unknown id is just as quiet, unlike the inserts, which throw.
    chain.replaceNode("mod", bareNode("mod", "FX_Other"));
    EXPECT_EQ(log.messages().size(), 1u);
    chain.removeNode("mod");
    // Takes out only the first stomp, the replaced one, so the lookup below finds the other with
    // its original unit.
    chain.removeNode("stomp");
    EXPECT_EQ(idsOf(chain), (std::vector<std::string>{"amp", "stomp"}));
    EXPECT_EQ(chain.nodeModelForId("stomp").corvaneId(), "FX_Test");
}

struct AmpSplitCase
{
    const char* name;
    std::vector<std::string> chain;
    std::vector<std::string> before;
    std::vector<std::string> after;
};

class NodeChainAmpSplitTest : public testing::TestWithParam<AmpSplitCase>
{
};

// The amp itself is in neither list. Later amps are left out of the second list, while the nodes
// behind them stay in. Without an amp, all nodes count as before it.
TEST_P(NodeChainAmpSplitTest, SplitsAtTheFirstAmp)
{
    const NodeModelChainer chain = chainOf(GetParam().chain);
    EXPECT_EQ(idsOf(chain.preAmpNodes()), GetParam().before);
    EXPECT_EQ(idsOf(chain.postAmpNodes()), GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NodeChainAmpSplitTest,
    testing::Values(AmpSplitCase{"Guitar", guitarOrder, {"stomp", "mod"}, {"delay", "reverb"}},
                    AmpSplitCase{"NoAmp", {"stomp", "mod"}, {"stomp", "mod"}, {}},
                    AmpSplitCase{"SecondAmpLeftOut",
                                 {"stomp", "amp", "delay", "amp", "reverb"},
                                 {"stomp"},
                                 {"delay", "reverb"}},
                    AmpSplitCase{"Empty", {}, {}, {}}),
    [](const testing::TestParamInfo<AmpSplitCase>& info) { return info.param.name; });

TEST(NodeChainEditTest, BypassActsOnTheFirstNodeWithTheId)
{
    NodeModelChainer chain = chainOf({"stomp", "mod", "stomp"});
    // The node at index 2 shares its id with the one at index 0, and it is the first that gets
    // bypassed. With repeated ids an index therefore does not single out a node.
    chain.bypassNode(size_t{2}, true);
    EXPECT_TRUE(chain.nodeModelForIndex(0).isBypassed());
    EXPECT_FALSE(chain.nodeModelForIndex(2).isBypassed());
    chain.bypassNode("mod", true);
    EXPECT_TRUE(chain.nodeModelForIndex(1).isBypassed());
    chain.bypassNode("mod", false);
    EXPECT_FALSE(chain.nodeModelForIndex(1).isBypassed());

    chain.bypassNode("mod", true);
    // This node has no bypass parameter; clearBypass must pass over it without throwing, although
    // bypassNode would throw for it.
    chain.pushBack(bareNode("delay"));
    chain.clearBypass();
    for (const NodeModel& node : chain)
    {
        EXPECT_FALSE(node.isBypassed()) << node.nodeId();
    }
}

TEST(NodeChainEditTest, CopiesShareParametersUntilCloned)
{
    const NodeModelChainer source = chainOf({"stomp", "amp"});
    NodeModelChainer copy = source;
    copy.bypassNode("stomp", true);
    // The source is const and was not touched directly, but its parameters are the same objects as
    // those of the copy.
    EXPECT_TRUE(source.nodeModelForId("stomp").isBypassed());

    NodeModelChainer clone = source;
    // Must come before the edit; until then the clone is an ordinary copy and would change the
    // source as well.
    clone.cloneParameters();
    clone.bypassNode("amp", true);
    EXPECT_FALSE(source.nodeModelForId("amp").isBypassed());
    EXPECT_TRUE(clone.nodeModelForId("stomp").isBypassed()); // the state at cloning time
}

} // namespace
