// Nodes built from the built-in definitions: parameter lists with the older line's parameters
// merged in, tap targets, display texts, values from definitions and presets, and isolation of
// every node's parameter objects.
#include "common/LogCapture.h"
#include "support/CatalogTables.h"

#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/DIRICache.h"
#include "sevo-sdk/model/NodeModelFactory.h"

#include <gtest/gtest.h>

#include <set>

namespace
{
using kvex::sevo::model::BuiltInTextTable;
using kvex::sevo::model::DIRICache;
using kvex::sevo::model::NodeModel;
using kvex::sevo::model::NodeModelFactory;
using kvex::sevo::model::ParameterModelPtr;
using kvex::sevo::model::ParameterModelRefs;
using kvex::test::LogCapture;
using namespace catalog_test;
using Ids = std::vector<std::string>;

// Builds nodes through NodeModelFactory, from a unit id plus slot name or from a preset's JSON,
// and inspects them through parameterOwner(). The family number selects the definitions: 2 and 3
// are the Guitar and Bass QZ tables, 0 and 1 the older line. Most tests share the process-wide
// instance, so they may not rely on a template being absent from it; those that care about that,
// or that build whole tables, make their own factory. Parameters are handed out as weak
// references, which the helpers below lock before use.
NodeModelFactory& factory()
{
    return NodeModelFactory::instance();
}

// Keeps the order of the list, since the tests compare order as well as content.
Ids idsOf(const ParameterModelRefs& parameters)
{
    Ids ids;
    for (const auto& parameter : parameters)
    {
        ids.push_back(parameter.lock()->controlId());
    }
    return ids;
}

// Walks the full list by index. It can hold ids found in neither dspParameters() nor
// standardParameters(), such as merged ones.
Ids allIds(const NodeModel& node)
{
    Ids ids;
    for (std::size_t i = 0; i < node.parameterOwner().parameterCount(); ++i)
    {
        ids.push_back(node.parameterOwner().parameterAt(i).lock()->controlId());
    }
    return ids;
}

// The returned pointer shares the node's own object, so a setter called through it changes the
// node even though the node is passed as const. Callers dereference it unchecked and must name an
// id the node has.
ParameterModelPtr parameter(const NodeModel& node, const std::string& controlId)
{
    return node.parameterOwner().parameterForId(controlId).lock();
}

// The lists all, dsp and standard are separate expectations, and the first is not always the union
// of the others: for DIRI_SmallRoom in family 2, lowCut and highCut appear only in all.
struct ParameterListCase
{
    const char* name;
    std::string unitId;
    int32_t family;
    Ids all;
    Ids dsp;
    Ids standard;
};

const Ids ampKnobs{"gain", "bass", "mid", "treb", "volume"};
// The order matters: merged parameters are expected in this sequence after the unit's own.
const Ids guitarAmpExtras{"presence",   "gatePreset", "gateThreshold", "gateDetectorPosition",
                          "cabsimType", "cabsimMic",  "cabsimLevel"};

// Appends the lists in the given order without removing duplicates, so the parts must not overlap.
Ids join(std::initializer_list<Ids> parts)
{
    Ids ids;
    for (const Ids& part : parts)
    {
        ids.insert(ids.end(), part.begin(), part.end());
    }
    return ids;
}

class NodeParameterListTest : public testing::TestWithParam<ParameterListCase>
{
};

TEST_P(NodeParameterListTest, OwnParametersComeFirstThenTheOlderOnesOutsideTheDspList)
{
    const ParameterListCase& c = GetParam();
    const NodeModel node = factory().createNodeModel(c.unitId, c.family, "slot");
    EXPECT_EQ(allIds(node), c.all);
    EXPECT_EQ(idsOf(node.parameterOwner().dspParameters()), c.dsp);
    EXPECT_EQ(idsOf(node.parameterOwner().standardParameters()), c.standard);
    for (const std::string& id : c.all)
    {
        // Own means listed in dsp. Standard parameters such as bypass therefore expect false, just
        // like the merged ones.
        const bool own = std::find(c.dsp.begin(), c.dsp.end(), id) != c.dsp.end();
        EXPECT_EQ(parameter(node, id)->isDspUnitParameter(), own) << id;
    }
}

TEST_P(NodeParameterListTest, EveryParameterIsWrittenIntoThePreset)
{
    const ParameterListCase& c = GetParam();
    const NodeModel node = factory().createNodeModel(c.unitId, c.family, "slot");
    nlohmann::json written;
    node.serialize(written);
    Ids keys;
    // nlohmann::json keeps object keys sorted, so the written order says nothing about the order
    // of parameters in the node; that is why expected is sorted before the comparison.
    for (const auto& [key, value] : written.at("dspUnitParameters").items())
    {
        keys.push_back(key);
    }
    Ids expected = c.all;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(keys, expected);
}

// DIRI_StudioClean appears twice to show the merge. In family 2 it has 5 knobs of its own and 7
// added ones, so dsp holds 5 of the 12 ids; in family 0 the same 12 are all its own. The two tempo
// cases differ in position: DIRI_OptoTremolo gets tapTimeBPM at the end, behind its own
// parameters, while DIRI_DigitalDelay has it right after bypass and only once.
INSTANTIATE_TEST_SUITE_P(
    Units, NodeParameterListTest,
    testing::Values(ParameterListCase{"GuitarAmpGainsTheOlderPanel",
                                      "DIRI_StudioClean",
                                      2,
                                      join({ampKnobs, guitarAmpExtras}),
                                      ampKnobs,
                                      {}},
                    ParameterListCase{
                        "BassAmpGainsTheCompressor",
                        "DIRI_BassStudio",
                        3,
                        join({ampKnobs,
                              {"compressorPreset", "gatePreset", "gateThreshold", "gateDetectorPosition",
                               "cabsimType", "cabsimMic", "cabsimLevel"}}),
                        ampKnobs,
                        {}},
                    ParameterListCase{"OlderAmpHasItAllAsItsOwn",
                                      "DIRI_StudioClean",
                                      0,
                                      join({ampKnobs, guitarAmpExtras}),
                                      join({ampKnobs, guitarAmpExtras}),
                                      {}},
                    ParameterListCase{"ReverbGainsTheCutFilters",
                                      "DIRI_SmallRoom",
                                      2,
                                      {"bypass", "decay", "tone", "mix", "lowCut", "highCut"},
                                      {"decay", "tone", "mix"},
                                      {"bypass"}},
                    ParameterListCase{"MergedTapTempoStaysStandard",
                                      "DIRI_OptoTremolo",
                                      2,
                                      {"bypass", "rate", "depth", "shape", "tapTimeBPM"},
                                      {"rate", "depth", "shape"},
                                      {"bypass", "tapTimeBPM"}},
                    ParameterListCase{"OwnTapTempoIsNotRepeated",
                                      "DIRI_DigitalDelay",
                                      2,
                                      {"bypass", "tapTimeBPM", "time", "feedback", "mix"},
                                      {"time", "feedback", "mix"},
                                      {"bypass", "tapTimeBPM"}},
                    ParameterListCase{"UnitWithoutOlderTwin",
                                      "DIRI_BassSynth",
                                      3,
                                      {"bypass", "filter", "resonance", "level", "wave"},
                                      {"filter", "resonance", "level", "wave"},
                                      {"bypass"}},
                    ParameterListCase{"EmptySlotOlderLine", "DIRI_Passthru", 1, {"bypass"}, {}, {"bypass"}}),
    [](const testing::TestParamInfo<ParameterListCase>& info) { return info.param.name; });

// The tap target and the tempo are separate facts: DIRI_SineVibrato has the target "rate" but no
// tap tempo.
struct TapCase
{
    const char* name;
    std::string unitId;
    int32_t family;
    std::string tapParameter;
    bool hasTapTempo;
};

class TapTargetTest : public testing::TestWithParam<TapCase>
{
};

TEST_P(TapTargetTest, TargetNeedsHasTapAndTheTempoParameterItsValue)
{
    const TapCase& c = GetParam();
    const NodeModel node = factory().createNodeModel(c.unitId, c.family, "slot");
    EXPECT_EQ(node.tapParameter(), c.tapParameter);
    EXPECT_EQ(node.hasTapTempo(), c.hasTapTempo);
    // Exact comparison works because 120 and 0 have exact float values. A node without tap tempo
    // reports 0, not the default of 120.
    EXPECT_EQ(node.tapTempo(), c.hasTapTempo ? 120.0f : 0.0f);
}

INSTANTIATE_TEST_SUITE_P(
    Units, TapTargetTest,
    testing::Values(TapCase{"HasTapTrue", "DIRI_DigitalDelay", 2, "time", true},
                    TapCase{"HasTapFalseKeepsTheTarget", "DIRI_SineVibrato", 2, "rate", false},
                    TapCase{"HasTapFalseWithOlderTempo", "DIRI_BassTremolo", 3, "rate", true},
                    TapCase{"TargetWithoutHasTap", "DIRI_JetFlanger", 2, "", false},
                    TapCase{"TargetWithoutHasTapBass", "DIRI_BassChorus", 3, "", false},
                    TapCase{"NoTap", "DIRI_StudioClean", 2, "", false},
                    TapCase{"OlderLine", "DIRI_AutoFilter", 0, "rate", true}),
    [](const testing::TestParamInfo<TapCase>& info) { return info.param.name; });

TEST(NodeModelFactory, EmptySlotNodeHasOnlyTheBypass)
{
    const NodeModel node = factory().createNodeModel("DIRI_Passthru", 2, "stomp");
    EXPECT_EQ(node.nodeType(), "dspUnit");
    EXPECT_EQ(node.corvaneId(), "DIRI_Passthru");
    // The node's display name differs from the menu label: the profiles call the same unit "NONE".
    EXPECT_EQ(node.displayName(), "EMPTY");
    EXPECT_EQ(node.nodeId(), "stomp");
    EXPECT_TRUE(node.isPassthru());
    ASSERT_EQ(allIds(node), Ids{"bypass"});
    EXPECT_TRUE(parameter(node, "bypass")->isStandardParameter());
    // The slot name given to the factory is passed on to the parameters as well as to the node.
    EXPECT_EQ(parameter(node, "bypass")->nodeId(), "stomp");
    // Being an empty slot does not count as bypassed; that depends on the bypass parameter, which
    // starts as false.
    EXPECT_FALSE(node.isBypassed());
}

TEST(NodeModelFactory, UnitInfoComesFromTheFamilysDefinition)
{
    const NodeModel node = factory().createNodeModel("DIRI_OctaveDown", 2, "stomp");
    const auto& info = node.nodeInfo();
    EXPECT_EQ(info.displayName(), "Octave Down");
    EXPECT_EQ(info.category(), "effect");
    EXPECT_EQ(info.subcategory(), "stomp"); // the older table files it under "pitch"
    EXPECT_EQ(info.audioGuiObjectNameMinimized(), "DIRI_OctaveDown_mini");
    EXPECT_EQ(info.audioGuiObjectNameMaximized(), "DIRI_OctaveDown_maxi");
}

TEST(NodeModelFactory, UnitIdNodeTakesTheDefinitionsDefaults)
{
    const NodeModel node = factory().createNodeModel("DIRI_StudioClean", 2, "amp");
    EXPECT_TRUE(node.isAmp());
    EXPECT_FALSE(node.hasBypass());
    EXPECT_FLOAT_EQ(parameter(node, "gain")->floatValue(), 0.3f);
    // cabsimType and gateThreshold are not among this unit's own five knobs, so these two lines
    // show that merged parameters bring their defaults along.
    EXPECT_EQ(parameter(node, "cabsimType")->valueText(), "2x12 open");
    EXPECT_FLOAT_EQ(parameter(node, "gateThreshold")->floatValue(), -60.0f);
    // Covers own and merged parameters alike: each must carry the id of this node.
    for (std::size_t i = 0; i < node.parameterOwner().parameterCount(); ++i)
    {
        EXPECT_EQ(node.parameterOwner().parameterAt(i).lock()->nodeId(), "amp");
    }
}

TEST(NodeModelFactory, DefaultUnitParametersKeepTheirBuiltValues)
{
    const NodeModel node = factory().createNodeModel("Default", 3, "x");
    // The parentheses around the list keep the macro from taking its commas as argument
    // separators.
    EXPECT_EQ(allIds(node), (Ids{"bypass", "bypassType", "clipState", "tapTime", "muteInput", "muteOutput"}));
    EXPECT_FALSE(parameter(node, "bypass")->boolValue());
    EXPECT_EQ(parameter(node, "bypassType")->valueText(), "");
    EXPECT_FLOAT_EQ(parameter(node, "tapTime")->floatValue(), 0.0f);
}

TEST(NodeModelFactory, PresetNodeKeepsDefaultsForMissingValuesAndDropsUnclaimedKeys)
{
    // Sets one known value, leaves depth out and adds a key no parameter claims. Here the node id
    // comes from the JSON, so this overload takes no slot name.
    const nlohmann::json preset =
        nlohmann::json::parse(R"({"CorvaneId":"DIRI_ClassicChorus","nodeType":"dspUnit",
        "nodeId":"mod","dspUnitParameters":{"rate":2.5,"bypass":true,"unknownKnob":7}})");
    const NodeModel node = factory().createNodeModel(preset, 2);
    EXPECT_EQ(node.nodeId(), "mod");
    EXPECT_FLOAT_EQ(parameter(node, "rate")->floatValue(), 2.5f);
    // depth stays at its default of 0.5, and the same value is written out below: serializing
    // fills in what the preset lacked.
    EXPECT_FLOAT_EQ(parameter(node, "depth")->floatValue(), 0.5f);
    EXPECT_TRUE(node.isBypassed());
    nlohmann::json written;
    node.serialize(written);
    EXPECT_FALSE(written.at("dspUnitParameters").contains("unknownKnob"));
    EXPECT_FLOAT_EQ(written.at("dspUnitParameters").at("depth").get<float>(), 0.5f);
}

TEST(NodeModelFactory, UnknownQzUnitGivesANodeWithoutParametersAndNoLog)
{
    // Made before the node so that messages logged during the creation are captured.
    const LogCapture log;
    const nlohmann::json preset = nlohmann::json::parse(
        R"({"CorvaneId":"DIRI_NotInTheCatalog","nodeType":"dspUnit","nodeId":"stomp","dspUnitParameters":{"a":1}})");
    const NodeModel node = factory().createNodeModel(preset, 2);
    EXPECT_EQ(node.parameterOwner().parameterCount(), 0u);
    EXPECT_EQ(node.displayName(), "");
    EXPECT_EQ(node.tapParameter(), "");
    nlohmann::json written;
    node.serialize(written);
    // The identity of the unit survives the round trip, while its values do not: "a" has no
    // parameter to hold it and is gone from the output.
    EXPECT_EQ(written.at("CorvaneId"), "DIRI_NotInTheCatalog");
    EXPECT_EQ(written.at("nodeId"), "stomp");
    EXPECT_TRUE(written.at("dspUnitParameters").empty());
    EXPECT_TRUE(log.messages().empty());
}

TEST(NodeModelFactory, UnknownOlderUnitLogsEachRequest)
{
    const LogCapture log;
    const nlohmann::json preset = nlohmann::json::parse(
        R"({"CorvaneId":"DIRI_NotInTheCatalog","nodeType":"dspUnit","nodeId":"amp","dspUnitParameters":{}})");
    // Families 0 and 1 are both asked for the same unknown id, and both nodes are still created.
    const NodeModel first = factory().createNodeModel(preset, 0);
    const NodeModel second = factory().createNodeModel(preset, 1);
    EXPECT_EQ(first.parameterOwner().parameterCount(), 0u);
    EXPECT_EQ(second.nodeId(), "amp");
    // Two equal messages, one per request: a failed lookup is reported again each time, and the
    // text does not tell the families apart.
    const std::vector<std::string> expected(
        2, "NodeModelFactory::createParameterList QY DIRI_NotInTheCatalog not found");
    EXPECT_EQ(log.messages(spdlog::level::err), expected);
}

TEST(NodeModelFactory, UnknownQzUnitByIdThrowsTheJsonTypeError)
{
    // Creating by id differs from creating from a preset, which accepts the same unknown unit and
    // returns a node without parameters. The exception type is part of the check; another
    // nlohmann::json exception such as out_of_range would fail.
    EXPECT_THROW(factory().createNodeModel("DIRI_NotInTheCatalog", 3, "stomp"), nlohmann::json::type_error);
}

TEST(NodeModelFactory, FamilyOutsideTheTablesGivesNodesWithoutParameters)
{
    const nlohmann::json preset = nlohmann::json::parse(
        R"({"CorvaneId":"DIRI_Passthru","nodeType":"dspUnit","nodeId":"stomp","dspUnitParameters":{"bypass":true}})");
    // Values on both sides of the tables 0 to 3. The unit itself exists in families 1 and 2, so
    // the missing parameters are due to the family number.
    for (const int32_t family : {4, -1, 5})
    {
        const NodeModel node = factory().createNodeModel(preset, family);
        EXPECT_EQ(node.parameterOwner().parameterCount(), 0u) << family;
        EXPECT_EQ(node.displayName(), "") << family;
        // Asked after the node was created, so it also shows that the attempt left no template
        // behind.
        EXPECT_TRUE(factory().parameterTemplate("DIRI_Passthru", "bypass", family).expired()) << family;
    }
}

TEST(NodeModelFactory, TemplateLookupNeverBuildsATemplate)
{
    // A factory of its own starts without templates; in the shared one an earlier test could
    // already have built this unit.
    NodeModelFactory fresh;
    EXPECT_TRUE(fresh.parameterTemplate("DIRI_BassDeepDub", "gain", 3).expired());
    // The repeat is the point: had the first lookup built the template, this one would find it.
    EXPECT_TRUE(fresh.parameterTemplate("DIRI_BassDeepDub", "gain", 3).expired());
    const NodeModel node = fresh.createNodeModel("DIRI_BassDeepDub", 3, "amp");
    // The same total as for the Bass amp in the parameter lists above: 5 own knobs and 7 merged.
    // Creating this node is what makes the lookup below succeed.
    EXPECT_EQ(node.parameterOwner().parameterCount(), 12u);
    const ParameterModelPtr found = fresh.parameterTemplate("DIRI_BassDeepDub", "gain", 3).lock();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->controlId(), "gain");
    EXPECT_TRUE(fresh.parameterTemplate("DIRI_BassDeepDub", "noSuchKnob", 3).expired());
    // Templates are kept per family: the one built for 3 is not found under 2.
    EXPECT_TRUE(fresh.parameterTemplate("DIRI_BassDeepDub", "gain", 2).expired());
}

TEST(NodeModelFactory, TwoNodesNeverShareAParameterObject)
{
    NodeModel first = factory().createNodeModel("DIRI_TapeEcho", 2, "delay");
    const NodeModel second = factory().createNodeModel("DIRI_TapeEcho", 2, "delay");
    // Fetched after the nodes exist, because a lookup alone does not build a template.
    const ParameterModelPtr templateTime = factory().parameterTemplate("DIRI_TapeEcho", "time", 2).lock();
    ASSERT_NE(templateTime, nullptr);
    ASSERT_EQ(first.parameterOwner().parameterCount(), second.parameterOwner().parameterCount());
    // Starts with the template's address, so a node that used the template's object directly would
    // be caught too. Both nodes and the template stay alive throughout, which rules out a reused
    // address.
    std::set<const void*> objects{templateTime.get()};
    // The cast gives both pointers one type, as the braced list needs; first is not const but
    // second is.
    for (const NodeModel* node : {static_cast<const NodeModel*>(&first), &second})
    {
        for (std::size_t i = 0; i < node->parameterOwner().parameterCount(); ++i)
        {
            // insert() reports false in second when the address is already in the set, meaning
            // that an object is shared.
            EXPECT_TRUE(objects.insert(node->parameterOwner().parameterAt(i).lock().get()).second);
        }
    }
    // Checks by value what the addresses showed: after first changes to 1000 and "triplet", second
    // and the template must still read 320, and second still "quarter".
    parameter(first, "time")->setFloatValue(1000.0f);
    parameter(first, "subdivision")->setTextValue("triplet");
    EXPECT_FLOAT_EQ(parameter(second, "time")->floatValue(), 320.0f);
    EXPECT_FLOAT_EQ(templateTime->floatValue(), 320.0f);
    EXPECT_EQ(parameter(second, "subdivision")->valueText(), "quarter");
}

// Pairs a raw table with the family number that makes the factory use it; the two must belong
// together, or the ids would be looked up among other definitions.
struct FamilyTable
{
    const char* name;
    const BuiltInTextTable* table;
    int32_t family;
};

class EveryUnitTest : public testing::TestWithParam<FamilyTable>
{
};

// Derives the expected start of the parameter list from the raw definition: bypass, then
// tapTimeBPM, then the entries in order. DIRI_DigitalDelay gives bypass, tapTimeBPM, time,
// feedback, mix. Whatever follows that start is not compared here, since merged parameters may
// come after it.
TEST_P(EveryUnitTest, BuildsANodeWithTheDefinitionsParametersFirst)
{
    NodeModelFactory fresh; // leaves the process-wide caches as the other tests expect them
    for (const auto& [id, definition] : definitionsById(*GetParam().table))
    {
        const NodeModel node = fresh.createNodeModel(id, GetParam().family, "n");
        const nlohmann::json& ui = definition.at("ui");
        Ids expected;
        // A missing flag counts as false, so the definition may leave it out.
        if (ui.value("hasBypass", false))
        {
            expected.push_back("bypass");
        }
        if (ui.value("hasTap", false))
        {
            expected.push_back("tapTimeBPM");
        }
        for (const nlohmann::json& entry : uiParameters(definition))
        {
            expected.push_back(entry.at("controlId"));
        }
        const Ids all = allIds(node);
        // Must hold before the next line, which steps expected.size() elements into all and would
        // otherwise run past its end.
        ASSERT_GE(all.size(), expected.size()) << id;
        EXPECT_EQ(Ids(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(expected.size())), expected)
            << id;
        EXPECT_EQ(node.displayName(), definition.at("info").at("displayName")) << id;
    }
}

// Family 1 has no row of its own; the older table is built under 0.
INSTANTIATE_TEST_SUITE_P(Tables, EveryUnitTest,
                         testing::Values(FamilyTable{"GuitarQZ", &kvex::sevo::model::builtInDspUnitsGuitarQZ,
                                                     2},
                                         FamilyTable{"BassQZ", &kvex::sevo::model::builtInDspUnitsBassQZ, 3},
                                         FamilyTable{"Older", &kvex::sevo::model::builtInDspUnitsOlder, 0}),
                         [](const testing::TestParamInfo<FamilyTable>& info) { return info.param.name; });

} // namespace
