/*
 * Checks how a node's texts, parameters and identity are read from JSON, written back and copied.
 * The tests share one unit definition: the factory turns it into parameter objects, an owner files
 * them in a full list, a DSP list, a standard list and a map by id, and a node reads its bypass,
 * tap and knob values through that owner. Parameters have to be set before values are read,
 * because reading JSON fills existing objects and creates none. Tables of case structs drive the
 * parameterized suites.
 */
#include "sevo-sdk/model/NodeInfoModel.h"
#include "sevo-sdk/model/NodeModel.h"
#include "sevo-sdk/model/ParameterModelFactory.h"
#include "sevo-sdk/model/ParameterOwner.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;

// Builds one uiParameters entry from the keys that continuous and list entries share, with the id
// doubling as display name.
json entry(const std::string& kind, const std::string& id, json extra = json::object())
{
    json e = {{"controlType", kind},
              {"controlId", id},
              {"displayType", "knob"},
              {"displayName", id},
              {"paramGuiObjectNameMaximized", "k"},
              {"paramGuiObjectNameMinimized", "k"}};
    // Merged last, so a key in extra adds to the shared keys or replaces one of them.
    e.update(extra);
    return e;
}

// A unit with bypass and tap tempo, a continuous "gain" (default 5) and a list "mode".
const json unitDefinition = {
    {"CorvaneId", "FX_Test"},
    {"nodeType", "dspUnit"},
    {"info",
     {{"displayName", "Test Unit"},
      {"audioGuiObjectNameMinimized", "small"},
      {"audioGuiObjectNameMaximized", "big"},
      {"category", "effect"},
      {"subcategory", "stomp"}}},
    {"defaultDspUnitParameters", {{"gain", 5.0}, {"mode", "b"}, {"bypass", false}, {"tapTimeBPM", 100.0}}},
    {"ui",
     {{"hasBypass", true},
      {"hasTap", true},
      {"tapParameter", "gain"},
      {"uiParameters", json::array({entry("continuous", "gain", {{"min", 0}, {"max", 10}}),
                                    entry("list", "mode", {{"listItems", {"a", "b", "c"}}})})}}}};

// Values are only partly taken from the definition here: gain and mode get their defaults, but
// tapTimeBPM stays at 120 although the defaults say 100. The 100 arrives when a node or owner
// deserializes the same definition.
ParameterModels unitParameters()
{
    return ParameterModelFactory().makeParameters(unitDefinition);
}

// Assembles a complete node in the order the model needs: parameters, then values, then id.
NodeModel unitNode(const std::string& nodeId = "stomp")
{
    NodeModel node;
    // Has to come before deserialize, which looks up existing parameters by id. With an empty
    // owner the values in the definition would be dropped.
    node.parameterOwner().setParameters(unitParameters());
    node.deserialize(unitDefinition);
    // Set last because the definition has no nodeId, and deserialize then replaces the node's id
    // and that of its parameters with an empty one.
    node.setNodeId(nodeId);
    return node;
}

// Turns weak references into ids so that list membership and order can be compared in one
// expectation.
std::vector<std::string> idsOf(const ParameterModelRefs& refs)
{
    std::vector<std::string> ids;
    for (const auto& ref : refs)
    {
        // The references don't keep parameters alive, so their owner must outlive this call; an
        // expired one would lock to null.
        ids.push_back(ref.lock()->controlId());
    }
    return ids;
}

TEST(NodeInfoModelTest, ReadsTheFiveTextsAndWritesThemUnderInfo)
{
    NodeInfoModel info;
    info.deserialize(unitDefinition);
    EXPECT_EQ(info.displayName(), "Test Unit");
    EXPECT_EQ(info.audioGuiObjectNameMinimized(), "small");
    EXPECT_EQ(info.audioGuiObjectNameMaximized(), "big");
    EXPECT_EQ(info.category(), "effect");
    EXPECT_EQ(info.subcategory(), "stomp");
    // Starts with a string under "info" and an unrelated key, to show that the first is replaced
    // by an object and the second is left alone.
    json written = {{"info", "old"}, {"other", 1}};
    info.serialize(written);
    // The JSON library keeps object keys sorted, so the dump is in alphabetical order whatever
    // order the model writes them in.
    EXPECT_EQ(written.dump(),
              R"({"info":{"audioGuiObjectNameMaximized":"big","audioGuiObjectNameMinimized":"small",)"
              R"("category":"effect","displayName":"Test Unit","subcategory":"stomp"},"other":1})");
}

TEST(NodeInfoModelTest, WithoutInfoNothingChanges)
{
    NodeInfoModel info;
    info.deserialize(unitDefinition);
    // Covers an object without the key as well as null, an array and a string, none of which can
    // hold "info". Each must be ignored without throwing and without clearing the texts read
    // before.
    for (const json& value : {json::object(), json(), json::array({1}), json("info")})
    {
        info.deserialize(value);
        EXPECT_EQ(info.displayName(), "Test Unit");
    }
}

TEST(NodeInfoModelTest, IncompleteInfoFailsAfterTheKeysBefore)
{
    // Works on a copy, since the shared definition is const and other tests depend on it.
    json definition = unitDefinition;
    definition["info"].erase("category");
    definition["info"]["displayName"] = "Renamed";
    NodeInfoModel info;
    EXPECT_THROW(info.deserialize(definition), json::out_of_range);
    // displayName is read before category, so the new text stays although the call threw: a failed
    // read is not rolled back.
    EXPECT_EQ(info.displayName(), "Renamed");
    // With the key present but numeric, the failure changes from a missing key to a wrong type.
    definition["info"]["category"] = 3;
    EXPECT_THROW(info.deserialize(definition), json::type_error);
}

// The owner's lists and map for a given sequence of parameters.
struct OwnerCase
{
    const char* name;
    // Called inside the test body, so the parameter objects are made when the test runs and not
    // when the table is registered.
    std::function<ParameterModels()> make;
    std::vector<std::string> all;
    std::vector<std::string> dsp;
    std::vector<std::string> standard;
    // Exact dump of what the owner writes, which also fixes the number form: an integer 2 read
    // into gain comes back as 2.0.
    std::string writtenValues;
};

// A parameter merged in from another definition: neither a DSP-unit nor a standard parameter.
ParameterModelPtr mergedIn(ParameterModelPtr parameter)
{
    // Merging against a definition with no defaults and no UI entries leaves the parameter in the
    // list but clears both of its flags, which is the state wanted here.
    ParameterModels list{std::move(parameter)};
    ParameterModelFactory().mergeParameters(
        list, {{"defaultDspUnitParameters", json::object()}, {"ui", {{"uiParameters", json::array()}}}});
    return list.front();
}

class ParameterOwnerTest : public testing::TestWithParam<OwnerCase>
{
};

// Runs one owner through its three lists, its id map and its serialized form, so that a parameter
// filed in the wrong place shows up in at least one of them.
TEST_P(ParameterOwnerTest, FilesEachParameter)
{
    const OwnerCase& c = GetParam();
    ParameterOwner owner;
    owner.setParameters(c.make());
    std::vector<std::string> all;
    for (size_t i = 0; i < owner.parameterCount(); ++i)
    {
        all.push_back(owner.parameterAt(i).lock()->controlId());
    }
    EXPECT_EQ(all, c.all);
    EXPECT_EQ(idsOf(owner.dspParameters()), c.dsp);
    EXPECT_EQ(idsOf(owner.standardParameters()), c.standard);
    EXPECT_EQ(owner.dspParameterCount(), c.dsp.size());
    EXPECT_EQ(owner.standardParameterCount(), c.standard.size());
    // The count is the first index past the end. Such an index must give an expired reference and
    // not throw, and for an empty owner that index is 0.
    EXPECT_TRUE(owner.parameterAt(owner.parameterCount()).expired());
    EXPECT_TRUE(owner.dspParameterAt(owner.dspParameterCount()).expired());
    EXPECT_TRUE(owner.standardParameterAt(owner.standardParameterCount()).expired());
    for (const std::string& id : c.all)
    {
        EXPECT_FALSE(owner.parameterForId(id).expired()) << id;
    }
    EXPECT_TRUE(owner.parameterForId("absent").expired());
    // Starts as null; serialize turns it into an object and adds the value object even when there
    // are no parameters to write.
    json written;
    owner.serialize(written);
    EXPECT_EQ(written.dump(), c.writtenValues);
}

// Used inside the row lambdas, which run only once a test calls make(), after these constants have
// been built.
const ParameterModelFactory factory;
const json gainEntry = entry("continuous", "gain", {{"min", 0}, {"max", 10}});

INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterOwnerTest,
    testing::Values(
        OwnerCase{"Empty", [] { return ParameterModels{}; }, {}, {}, {}, R"({"dspUnitParameters":{}})"},
        OwnerCase{"StandardFirst",
                  unitParameters,
                  {"bypass", "tapTimeBPM", "gain", "mode"},
                  {"gain", "mode"},
                  {"bypass", "tapTimeBPM"},
                  R"({"dspUnitParameters":{"bypass":false,"gain":5.0,"mode":"b","tapTimeBPM":120.0}})"},
        OwnerCase{"NeitherFlagIsInMapOnly",
                  [] {
                      // With neither flag set, gain is in the full list and the map but in neither
                      // sublist, and its value is still written.
                      return ParameterModels{mergedIn(factory.makeShared({{"gain", 2}}, gainEntry))};
                  },
                  {"gain"},
                  {},
                  {},
                  R"({"dspUnitParameters":{"gain":2.0}})"},
        OwnerCase{"RepeatedIdMapKeepsTheLater",
                  []
                  {
                      // Both objects stay in the lists, but the map has room for one per id, so
                      // the later one wins and 7.0 is written, not 2.0.
                      return ParameterModels{factory.makeShared({{"gain", 2}}, gainEntry),
                                             factory.makeShared({{"gain", 7}}, gainEntry)};
                  },
                  {"gain", "gain"},
                  {"gain", "gain"},
                  {},
                  R"({"dspUnitParameters":{"gain":7.0}})"},
        OwnerCase{"BaseWritesNothing",
                  [] { return ParameterModels{std::make_shared<ParameterModelBase>()}; },
                  {"???"},
                  {"???"},
                  {},
                  R"({"dspUnitParameters":{}})"}),
    [](const testing::TestParamInfo<OwnerCase>& info) { return info.param.name; });

TEST(ParameterOwnerTest, AddParameterFilesLikeSetParameters)
{
    ParameterOwner owner;
    owner.setParameters(unitParameters());
    // The unit already has a gain of 5, so this makes five parameters, three of them DSP, and the
    // id lookup moves to the new object with 9.
    owner.addParameter(factory.makeShared({{"gain", 9}}, gainEntry));
    EXPECT_EQ(owner.parameterCount(), 5u);
    EXPECT_EQ(owner.dspParameterCount(), 3u);
    EXPECT_FLOAT_EQ(owner.parameterForId("gain").lock()->floatValue(), 9.0f);
    // Replaces everything: the lists and the id map must both be emptied, or the lookup below
    // would still find the old gain.
    owner.setParameters({});
    EXPECT_EQ(owner.parameterCount(), 0u);
    EXPECT_EQ(owner.dspParameterCount(), 0u);
    EXPECT_TRUE(owner.parameterForId("gain").expired());
}

TEST(ParameterOwnerTest, RepeatedIdReadsIntoTheLaterOnly)
{
    ParameterOwner owner;
    owner.setParameters(
        {factory.makeShared({{"gain", 2}}, gainEntry), factory.makeShared({{"gain", 7}}, gainEntry)});
    // Values are read through the id map, so the 4 reaches only the second gain and the first
    // keeps its 2. The node id goes through the full list instead and reaches both.
    owner.deserialize({{"dspUnitParameters", {{"gain", 4}}}, {"nodeId", "amp"}});
    EXPECT_FLOAT_EQ(owner.parameterAt(0).lock()->floatValue(), 2.0f);
    EXPECT_FLOAT_EQ(owner.parameterAt(1).lock()->floatValue(), 4.0f);
    EXPECT_EQ(owner.parameterAt(0).lock()->nodeId(), "amp"); // every member is stamped
}

struct OwnerReadCase
{
    const char* name;
    json value;
    float expectedGain;
    std::string expectedNodeId;
};

// Fixture for reads in which the value object may be the preset's or the definition's, and the
// value or node id may be absent.
class ParameterOwnerReadTest : public testing::TestWithParam<OwnerReadCase>
{
};

TEST_P(ParameterOwnerReadTest, ChoosesTheValueObject)
{
    ParameterOwner owner;
    owner.setParameters(unitParameters());
    // Gives every parameter a known id first, so the rows can tell an id that was overwritten from
    // one that was left as it was.
    owner.setNodeId("before");
    owner.deserialize(GetParam().value);
    EXPECT_FLOAT_EQ(owner.parameterForId("gain").lock()->floatValue(), GetParam().expectedGain);
    for (size_t i = 0; i < owner.parameterCount(); ++i)
    {
        EXPECT_EQ(owner.parameterAt(i).lock()->nodeId(), GetParam().expectedNodeId);
    }
}

// When both value objects exist, dspUnitParameters wins: gain becomes 1, not 2. A gain missing
// from the chosen object keeps the 5 from the definition, whereas a missing nodeId does not keep
// "before" but resets the id.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParameterOwnerReadTest,
    testing::Values(
        OwnerReadCase{"PresetValuesFirst",
                      {{"dspUnitParameters", {{"gain", 1}}},
                       {"defaultDspUnitParameters", {{"gain", 2}}},
                       {"nodeId", "amp"}},
                      1.0f,
                      "amp"},
        OwnerReadCase{"DefinitionDefaults", {{"defaultDspUnitParameters", {{"gain", 2}}}}, 2.0f, ""},
        OwnerReadCase{
            "MissingValueKept", {{"dspUnitParameters", json::object()}, {"nodeId", "x"}}, 5.0f, "x"}),
    [](const testing::TestParamInfo<OwnerReadCase>& info) { return info.param.name; });

// Unlike single values, the value object itself is mandatory, for null and array input too.
TEST(ParameterOwnerTest, ValueObjectRequired)
{
    ParameterOwner owner;
    owner.setParameters(unitParameters());
    for (const json& value : {json::object(), json(), json::array(), json{{"parameters", json::object()}}})
    {
        try
        {
            // The JSON library's exceptions don't derive from std::runtime_error, so one thrown
            // here would escape the handler below and fail the test. Only the owner's own error is
            // accepted.
            owner.deserialize(value);
            ADD_FAILURE() << value.dump();
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "ParameterOwner deserialize error for dsp parameters");
        }
    }
    // The value object is valid here, which leaves the numeric nodeId as the cause of the failure.
    EXPECT_THROW(owner.deserialize({{"dspUnitParameters", json::object()}, {"nodeId", 5}}), json::type_error);
}

// Bypass and tap tempo are answered from the owner's standard parameters: the tempo is the
// definition's 100, read by deserialize over the factory's 120.
TEST(NodeModelTest, BuiltFromUnitDefinition)
{
    const NodeModel node = unitNode();
    EXPECT_EQ(node.nodeType(), "dspUnit");
    EXPECT_EQ(node.corvaneId(), "FX_Test");
    EXPECT_EQ(node.nodeId(), "stomp");
    EXPECT_EQ(node.displayName(), ""); // display texts come from the node factory, not from here
    EXPECT_TRUE(node.hasBypass());
    EXPECT_FALSE(node.isBypassed());
    EXPECT_TRUE(node.hasTapTempo());
    EXPECT_FLOAT_EQ(node.tapTempo(), 100.0f);
    EXPECT_EQ(node.parameterOwner().parameterForId("mode").lock()->valueText(), "b");
    EXPECT_EQ(node.parameterOwner().parameterForId("gain").lock()->nodeId(), "stomp");
}

TEST(NodeModelTest, WritesThePresetNodeForm)
{
    NodeModel node = unitNode();
    // Texts and tap parameter are filled in to prove that they stay out of the preset form, which
    // holds only the two ids, the node type and the values. Values read from
    // defaultDspUnitParameters are written as dspUnitParameters.
    node.nodeInfo().deserialize(unitDefinition);
    node.setTapParameter("gain");
    json written;
    node.serialize(written);
    EXPECT_EQ(written.dump(),
              R"({"CorvaneId":"FX_Test","dspUnitParameters":{"bypass":false,"gain":5.0,"mode":"b",)"
              R"("tapTimeBPM":100.0},"nodeId":"stomp","nodeType":"dspUnit"})");
}

TEST(NodeModelTest, PresetNodeWithoutNodeIdGivesEmptyIds)
{
    NodeModel node = unitNode("amp");
    // Reading a preset into a node that already has an id: the missing key clears the id on the
    // node and its parameters, while gain is updated from 5 to 3.
    node.deserialize(
        {{"CorvaneId", "FX_Test"}, {"nodeType", "dspUnit"}, {"dspUnitParameters", {{"gain", 3}}}});
    EXPECT_EQ(node.nodeId(), "");
    EXPECT_EQ(node.parameterOwner().parameterForId("gain").lock()->nodeId(), "");
    EXPECT_FLOAT_EQ(node.parameterOwner().parameterForId("gain").lock()->floatValue(), 3.0f);
}

TEST(NodeModelTest, FromJsonAloneHasNoParameters)
{
    // The constructor reads ids and type only. With no parameter named gain, the value 1 is
    // dropped and does not return in the output, and bypass and tap queries fall back to false and
    // 0.
    const NodeModel node(json{{"CorvaneId", "X"},
                              {"nodeType", "dspUnit"},
                              {"nodeId", "mod"},
                              {"dspUnitParameters", {{"gain", 1}}}});
    EXPECT_EQ(node.corvaneId(), "X");
    EXPECT_EQ(node.nodeId(), "mod");
    EXPECT_EQ(node.parameterOwner().parameterCount(), 0u);
    EXPECT_FALSE(node.hasBypass());
    EXPECT_FALSE(node.isBypassed());
    EXPECT_FALSE(node.hasTapTempo());
    EXPECT_EQ(node.tapTempo(), 0.0f);
    json written;
    node.serialize(written);
    EXPECT_EQ(written.dump(),
              R"({"CorvaneId":"X","dspUnitParameters":{},"nodeId":"mod","nodeType":"dspUnit"})");
}

// One malformed node and the class of exception it must cause.
struct NodeFault
{
    const char* name;
    json value;
    int kind; // 0 key missing, 1 wrong type, 2 no parameter object
};

class NodeFaultTest : public testing::TestWithParam<NodeFault>
{
};

TEST_P(NodeFaultTest, Throws)
{
    NodeModel node;
    // EXPECT_THROW needs its exception type at compile time, so the kind picks among separate
    // expectations.
    switch (GetParam().kind)
    {
    case 0:
        EXPECT_THROW(node.deserialize(GetParam().value), json::out_of_range);
        break;
    case 1:
        EXPECT_THROW(node.deserialize(GetParam().value), json::type_error);
        break;
    default:
        EXPECT_THROW(node.deserialize(GetParam().value), std::runtime_error);
        EXPECT_EQ(node.corvaneId(), "X"); // read before the failure, not rolled back
        break;
    }
}

// NumericUnitId also lacks a parameter object, yet expects the type error: the ids are checked
// before the parameters are read.
INSTANTIATE_TEST_SUITE_P(
    Cases, NodeFaultTest,
    testing::Values(
        NodeFault{"NoUnitId", {{"nodeType", "dspUnit"}, {"dspUnitParameters", json::object()}}, 0},
        NodeFault{"NoNodeType", {{"CorvaneId", "X"}, {"dspUnitParameters", json::object()}}, 0},
        NodeFault{"NumericUnitId", {{"CorvaneId", 1}, {"nodeType", "dspUnit"}}, 1},
        NodeFault{"NumericNodeId",
                  {{"CorvaneId", "X"}, {"nodeType", "dspUnit"}, {"nodeId", 2}, {"dspUnitParameters", {}}},
                  1},
        NodeFault{"NoParameterObject", {{"CorvaneId", "X"}, {"nodeType", "dspUnit"}}, 2}),
    [](const testing::TestParamInfo<NodeFault>& info) { return info.param.name; });

// A node id and unit id pair with the two identity answers expected for it.
struct IdentityCase
{
    const char* nodeId;
    const char* unitId;
    bool amp;
    bool passthru;
};

class NodeIdentityTest : public testing::TestWithParam<IdentityCase>
{
};

TEST_P(NodeIdentityTest, ExactComparison)
{
    const NodeModel node(json{{"CorvaneId", GetParam().unitId},
                              {"nodeType", "dspUnit"},
                              {"nodeId", GetParam().nodeId},
                              {"dspUnitParameters", json::object()}});
    EXPECT_EQ(node.isAmp(), GetParam().amp);
    EXPECT_EQ(node.isPassthru(), GetParam().passthru);
}

// "amp" matches, but "Amp" and "amp " do not; "DIRI_Passthru" matches, but its lower-case form and
// the one with a trailing space do not. No name generator is given, so these tests are numbered 0
// to 4.
INSTANTIATE_TEST_SUITE_P(Cases, NodeIdentityTest,
                         testing::Values(IdentityCase{"amp", "AMP_A", true, false},
                                         IdentityCase{"Amp", "DIRI_Passthru", false, true},
                                         IdentityCase{"amp ", "diri_passthru", false, false},
                                         IdentityCase{"stomp", "DIRI_Passthru ", false, false},
                                         IdentityCase{"", "", false, false}));

// Plain copies share parameter objects; cloneParameters gives the copy its own.
struct CopyCase
{
    const char* name;
    // Takes the source by const reference; a sharing copy can still change it, because constness
    // doesn't extend to the parameter objects behind the pointers.
    std::function<NodeModel(const NodeModel&)> copy;
    bool shared;
};

class NodeCopyTest : public testing::TestWithParam<CopyCase>
{
};

TEST_P(NodeCopyTest, SharesOrNot)
{
    const NodeModel source = unitNode();
    NodeModel copy = GetParam().copy(source);
    EXPECT_EQ(copy.corvaneId(), source.corvaneId());
    EXPECT_EQ(copy.parameterOwner().parameterCount(), source.parameterOwner().parameterCount());
    EXPECT_EQ(copy.parameterOwner().dspParameterCount(), 2u);
    // Writes only through the copy. A shared gain then reads 9 in the source as well, and a
    // separate one keeps 5; bypass repeats the check with a standard parameter.
    copy.parameterOwner().parameterForId("gain").lock()->setFloatValue(9.0f);
    copy.parameterOwner().parameterForId("bypass").lock()->setBoolValue(true);
    const float sourceGain = source.parameterOwner().parameterForId("gain").lock()->floatValue();
    EXPECT_FLOAT_EQ(sourceGain, GetParam().shared ? 9.0f : 5.0f);
    EXPECT_EQ(source.isBypassed(), GetParam().shared);
    EXPECT_TRUE(copy.isBypassed());
}

INSTANTIATE_TEST_SUITE_P(Cases, NodeCopyTest,
                         testing::Values(CopyCase{"CopyConstruct",
                                                  [](const NodeModel& n) { return NodeModel(n); }, true},
                                         CopyCase{"Assign",
                                                  [](const NodeModel& n)
                                                  {
                                                      NodeModel other;
                                                      other = n;
                                                      return other;
                                                  },
                                                  true},
                                         CopyCase{"CopyThenClone",
                                                  [](const NodeModel& n)
                                                  {
                                                      NodeModel other(n);
                                                      // Cloning after the copy separates the two nodes;
                                                      // until this call they still point to the same
                                                      // parameters.
                                                      other.cloneParameters();
                                                      return other;
                                                  },
                                                  false}),
                         [](const testing::TestParamInfo<CopyCase>& info) { return info.param.name; });

TEST(NodeModelTest, CloneKeepsOrderAndLists)
{
    NodeModel node = unitNode("amp");
    // Index 2 is gain, after bypass and tapTimeBPM. Holding a strong pointer keeps the old object
    // alive, so the clone can't be given the same address and the comparison stays meaningful.
    const auto before = node.parameterOwner().parameterAt(2).lock();
    node.cloneParameters();
    EXPECT_NE(node.parameterOwner().parameterAt(2).lock(), before);
    EXPECT_EQ(idsOf(node.parameterOwner().standardParameters()),
              (std::vector<std::string>{"bypass", "tapTimeBPM"}));
    EXPECT_EQ(idsOf(node.parameterOwner().dspParameters()), (std::vector<std::string>{"gain", "mode"}));
    // The map and the DSP list must lead to the same clone; if one still referred to the old
    // object, a change through it would be missed by the other.
    EXPECT_EQ(node.parameterOwner().parameterForId("gain").lock(),
              node.parameterOwner().dspParameterAt(0).lock());
    EXPECT_EQ(node.parameterOwner().parameterForId("gain").lock()->nodeId(), "amp");
}

} // namespace
