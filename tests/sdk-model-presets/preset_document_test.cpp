/*
 * Checks a whole preset document: its exact JSON text, what the reader accepts or rejects, the
 * handling of the preset name, comparison and copying. documentWith builds the JSON that
 * SignalChainModel reads, and presetWithNodes starts from such a document without nodes and adds
 * nodes that carry parameters. Plain copies of a preset share their parameter objects, while clone
 * separates them, so tests that edit one preset and look at another depend on which of the two was
 * used.
 */
#include "sevo-sdk/model/MutablePresetInfo.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/PresetInfo.h"
#include "sevo-sdk/model/PresetNameQZ.h"
#include "sevo-sdk/model/SignalChainModel.h"
#include "sevo-sdk/util/ISerializable.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;
using testsupport::bareNode;
using testsupport::chainConnections;
using testsupport::effectNode;
using testsupport::nodeValue;

constexpr int32_t guitarFamily = 2;
// Reading with this family keeps nodes but builds no parameters for them. It is also the family a
// clone reports.
constexpr int32_t unknownFamily = 4;

// The name is in device form, 16 characters with the trailing blanks included; trimming them would
// break the text comparisons. Other tests change single keys of this object.
json infoValue()
{
    return {{"displayName", "LEAD TONBRIGHT  "},
            {"product_id", "kestrin-qz"},
            {"author", "tester"},
            {"timestamp", 1510855005},
            {"created_at", 0},
            {"bpm", 120},
            {"preset_id", "4f1c2a7e-0b6d-4c55-9a51-2f8e6d3b7c10"},
            {"source_id", ""},
            {"is_factory_default", false}};
}

// Names each unit after its node, so amp gets FX_amp. An empty id list gives an empty nodes array
// and the connections of an empty chain.
json documentWith(const std::vector<std::string>& nodeIds, json info = infoValue())
{
    json nodes = json::array();
    for (const std::string& id : nodeIds)
    {
        nodes.push_back(nodeValue(id, "FX_" + id));
    }
    return {{"nodeType", "preset"},
            {"nodeId", "preset"},
            {"version", "1.1"},
            {"numInputs", 2},
            {"numOutputs", 2},
            {"info", std::move(info)},
            {"audioGraph", {{"nodes", nodes}, {"connections", chainConnections(nodeIds)}}}};
}

// A preset whose nodes carry parameters, built without the catalog.
MutableSignalChainModel presetWithNodes(const std::vector<std::pair<std::string, float>>& nodes,
                                        json info = infoValue())
{
    // The document brings the info and an empty chain; the nodes are added afterwards because
    // reading them with this family would leave them without parameters.
    MutableSignalChainModel preset(documentWith({}, std::move(info)), unknownFamily);
    for (const auto& [id, level] : nodes)
    {
        preset.nodeModelChainer().pushBack(effectNode(id, "FX_" + id, level));
    }
    return preset;
}

// Compares the complete text, so a renamed key, a changed number format or a lost field shows up.
// Object keys are in alphabetical order. The level 0.7f is a float widened to double, which is why
// it is written as 0.699999988079071.
TEST(PresetDocumentTest, GoldenText)
{
    MutableSignalChainModel preset = presetWithNodes({{"stomp", 0.7f}});
    preset.nodeModelChainer().bypassNode("stomp", true);
    EXPECT_EQ(
        kvex::toJsonString(preset),
        R"({"audioGraph":{"connections":[)"
        R"({"input":{"index":0,"nodeId":"preset"},"output":{"index":0,"nodeId":"stomp"}},)"
        R"({"input":{"index":1,"nodeId":"preset"},"output":{"index":1,"nodeId":"stomp"}},)"
        R"({"input":{"index":0,"nodeId":"stomp"},"output":{"index":0,"nodeId":"preset"}},)"
        R"({"input":{"index":1,"nodeId":"stomp"},"output":{"index":1,"nodeId":"preset"}}],)"
        R"("nodes":[{"CorvaneId":"FX_stomp","dspUnitParameters":{"bypass":true,"level":0.699999988079071},)"
        R"("nodeId":"stomp","nodeType":"dspUnit"}]},)"
        R"("info":{"author":"tester","bpm":120,"created_at":0,"displayName":"LEAD TONBRIGHT  ",)"
        R"("is_factory_default":false,"preset_id":"4f1c2a7e-0b6d-4c55-9a51-2f8e6d3b7c10",)"
        R"("product_id":"kestrin-qz","source_id":"","timestamp":1510855005},)"
        R"("nodeId":"preset","nodeType":"preset","numInputs":2,"numOutputs":2,"version":"1.1"})");
}

// The document read here has an empty nodes array, but an empty chain is written with nodes as
// null, so the text differs from the input.
TEST(PresetDocumentTest, GoldenTextOfAnEmptyChain)
{
    const SignalChainModel preset(documentWith({}), guitarFamily);
    EXPECT_EQ(
        kvex::toJsonString(preset),
        R"({"audioGraph":{"connections":[)"
        R"({"input":{"index":0,"nodeId":"preset"},"output":{"index":0,"nodeId":"preset"}},)"
        R"({"input":{"index":1,"nodeId":"preset"},"output":{"index":1,"nodeId":"preset"}}],"nodes":null},)"
        R"("info":{"author":"tester","bpm":120,"created_at":0,"displayName":"LEAD TONBRIGHT  ",)"
        R"("is_factory_default":false,"preset_id":"4f1c2a7e-0b6d-4c55-9a51-2f8e6d3b7c10",)"
        R"("product_id":"kestrin-qz","source_id":"","timestamp":1510855005},)"
        R"("nodeId":"preset","nodeType":"preset","numInputs":2,"numOutputs":2,"version":"1.1"})");
}

TEST(PresetDocumentTest, NameIsReadInDeviceFormAndShownInDisplayForm)
{
    const SignalChainModel preset(documentWith({"amp"}), guitarFamily);
    const PresetInfo& info = preset.presetInfo();
    // The stored form keeps its blanks, and it is this form that is written back, as the texts
    // above show.
    EXPECT_EQ(info.deviceName(), "LEAD TONBRIGHT  ");
    // The expected display form comes from the name class itself, so this checks that the preset
    // uses that conversion, not what the conversion gives.
    const auto expected = kvex::sevo::interface::PresetNameQZ::fromDeviceName("LEAD TONBRIGHT  ", true);
    EXPECT_EQ(info.displayName(), expected->displayName());
    EXPECT_EQ(info.productId(), "kestrin-qz");
    EXPECT_EQ(info.author(), "tester");
    EXPECT_EQ(info.timestamp(), 1510855005);
    EXPECT_EQ(info.bpm(), 120);
    EXPECT_EQ(info.presetId(), "4f1c2a7e-0b6d-4c55-9a51-2f8e6d3b7c10");
    EXPECT_FALSE(info.isFactoryDefault());
    EXPECT_EQ(preset.deviceFamily(), guitarFamily);
}

TEST(PresetDocumentTest, ReadWithoutQZFamilyKeepsIdsButNoParameters)
{
    const SignalChainModel preset(documentWith({"stomp", "amp"}), unknownFamily);
    ASSERT_EQ(preset.nodeModelChainer().size(), 2u);
    EXPECT_EQ(preset.nodeModelChainer().nodeModelForIndex(1).corvaneId(), "FX_amp");
    json written;
    preset.serialize(written);
    // The key is still written, as an empty object. Values from the source document are lost when
    // such a preset is saved again.
    EXPECT_EQ(written["audioGraph"]["nodes"][0]["dspUnitParameters"], json::object());
}

// Reading a document: what each key accepts.
struct InfoReadCase
{
    const char* name;
    std::function<void(json& document)> change;
    // Selects the exception the test expects; a case with the wrong number fails even when the
    // read does throw.
    int failure; // 0 reads, 1 key missing, 2 wrong type, 3 not a QZ product
    // Called only for cases that read, so the others pass nullptr.
    std::function<void(const SignalChainModel&)> check;
};

class PresetInfoReadTest : public testing::TestWithParam<InfoReadCase>
{
};

TEST_P(PresetInfoReadTest, ReadsOrFails)
{
    json document = documentWith({"amp"});
    GetParam().change(document);
    // Filled by deserialize, not by the constructor, so the exception comes from the call under
    // test.
    SignalChainModel preset;
    switch (GetParam().failure)
    {
    case 0:
        preset.deserialize(document, guitarFamily);
        GetParam().check(preset);
        break;
    case 1:
        // This is the JSON library's own out_of_range, not std::out_of_range, and type_error below
        // is a different class beside it, so a missing key and a wrong type can be told apart.
        EXPECT_THROW(preset.deserialize(document, guitarFamily), json::out_of_range);
        break;
    case 2:
        EXPECT_THROW(preset.deserialize(document, guitarFamily), json::type_error);
        break;
    default:
        try
        {
            preset.deserialize(document, guitarFamily);
            FAIL() << "read";
        }
        catch (const std::runtime_error& e)
        {
            // A product that is not supported gives a plain runtime_error, so the text is compared
            // to tell it from other errors.
            EXPECT_STREQ(e.what(), "No support for non QZ preset names!");
        }
    }
}

// Among the info keys tried here only bpm may be absent; without author or source_id the read
// throws. Numbers are not taken from text or from true, and a flag is not taken from 1. The
// product id decides whether the name can be read and is compared with case, so Kestrin-QZ is
// rejected although kestrin-qz works.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetInfoReadTest,
    testing::Values(
        InfoReadCase{"NoBpm", [](json& d) { d["info"].erase("bpm"); }, 0,
                     [](const SignalChainModel& p)
                     {
                         // A missing tempo reads as 0, the same as in a default PresetInfo.
                         EXPECT_EQ(p.presetInfo().bpm(), 0);
                     }},
        InfoReadCase{"FractionCutTowardZero", [](json& d) { d["info"]["timestamp"] = 1510855005.9; }, 0,
                     [](const SignalChainModel& p)
                     {
                         EXPECT_EQ(p.presetInfo().timestamp(), 1510855005);
                     }},
        InfoReadCase{"NegativeFraction", [](json& d) { d["info"]["created_at"] = -3.7; }, 0,
                     [](const SignalChainModel& p)
                     {
                         // The fraction is cut off, not rounded down: -3.7 gives -3, where
                         // rounding down would give -4.
                         EXPECT_EQ(p.presetInfo().createdAt(), -3);
                     }},
        InfoReadCase{"LargeTimestamp", [](json& d) { d["info"]["timestamp"] = 4102444800123LL; }, 0,
                     [](const SignalChainModel& p)
                     {
                         // The value does not fit 32 bits, so the field and each conversion on the
                         // way must be 64 bits wide.
                         EXPECT_EQ(p.presetInfo().timestamp(), 4102444800123LL);
                     }},
        InfoReadCase{"BassProduct", [](json& d) { d["info"]["product_id"] = "dovra-qz"; }, 0,
                     [](const SignalChainModel& p)
                     {
                         EXPECT_EQ(p.presetInfo().productId(), "dovra-qz");
                     }},
        InfoReadCase{"OlderVersion", [](json& d) { d["version"] = "1.0"; }, 0,
                     [](const SignalChainModel& p)
                     {
                         EXPECT_EQ(p.nodeModelChainer().size(), 1u);
                     }},
        InfoReadCase{"NoTopLevelCounts",
                     [](json& d)
                     {
                         // Neither key is needed for reading, and an unknown key is ignored.
                         d.erase("numInputs");
                         d.erase("nodeType");
                         d["extra"] = 1;
                     },
                     0,
                     [](const SignalChainModel& p)
                     {
                         EXPECT_EQ(p.nodeModelChainer().size(), 1u);
                     }},
        InfoReadCase{"TimestampText", [](json& d) { d["info"]["timestamp"] = "1510855005"; }, 2, nullptr},
        InfoReadCase{"TimestampBool", [](json& d) { d["info"]["timestamp"] = true; }, 2, nullptr},
        InfoReadCase{"BpmText", [](json& d) { d["info"]["bpm"] = "120"; }, 2, nullptr},
        InfoReadCase{"FactoryFlagNumber", [](json& d) { d["info"]["is_factory_default"] = 1; }, 2, nullptr},
        InfoReadCase{"NameNumber", [](json& d) { d["info"]["displayName"] = 7; }, 2, nullptr},
        InfoReadCase{"NoAuthor", [](json& d) { d["info"].erase("author"); }, 1, nullptr},
        InfoReadCase{"NoSourceId", [](json& d) { d["info"].erase("source_id"); }, 1, nullptr},
        InfoReadCase{"NoInfo", [](json& d) { d.erase("info"); }, 1, nullptr},
        InfoReadCase{"NoGraph", [](json& d) { d.erase("audioGraph"); }, 1, nullptr},
        InfoReadCase{"OlderProduct", [](json& d) { d["info"]["product_id"] = "kestrin-qy"; }, 3, nullptr},
        InfoReadCase{"UnknownProduct", [](json& d) { d["info"]["product_id"] = "Kestrin-QZ"; }, 3, nullptr}),
    [](const testing::TestParamInfo<InfoReadCase>& info) { return info.param.name; });

TEST(PresetInfoTest, DefaultsAndNoName)
{
    const PresetInfo info;
    EXPECT_EQ(info.displayName(), "");
    EXPECT_EQ(info.deviceName(), "");
    // Compares addresses: without a name the getter returns a reference to one shared empty name,
    // so callers need no null check.
    EXPECT_EQ(&info.presetName(), &kvex::sevo::interface::PresetName::emptyName());
    EXPECT_EQ(info.timestamp(), 0);
    EXPECT_FALSE(info.isFactoryDefault());
    json written;
    info.serialize(written);
    // All nine keys are written even when nothing was set, and serialize adds them under info in
    // the object it is given.
    EXPECT_EQ(written.dump(),
              R"({"info":{"author":"","bpm":0,"created_at":0,"displayName":"","is_factory_default":false,)"
              R"("preset_id":"","product_id":"","source_id":"","timestamp":0}})");
}

// The name is held through a base class, so copying has to create a new object of the same derived
// class. The casts check the class and the address comparisons check that the two infos do not
// share one name.
TEST(PresetInfoTest, CopyHoldsANameOfItsOwnOfTheSameKind)
{
    PresetInfo source;
    source.setDisplayName("CLEAN   CHIME   ", "kestrin-qz");
    ASSERT_NE(dynamic_cast<const kvex::sevo::interface::PresetNameQZ*>(&source.presetName()), nullptr);
    const PresetInfo copy(source);
    EXPECT_NE(dynamic_cast<const kvex::sevo::interface::PresetNameQZ*>(&copy.presetName()), nullptr);
    EXPECT_NE(&copy.presetName(), &source.presetName());
    EXPECT_EQ(copy.displayName(), source.displayName());
    EXPECT_EQ(copy.deviceName(), "CLEAN   CHIME   ");

    PresetInfo assigned;
    assigned = source;
    EXPECT_EQ(assigned.deviceName(), "CLEAN   CHIME   ");
    EXPECT_NE(&assigned.presetName(), &source.presetName());
    // The product id is not supported, so the call throws; the next line shows that the old name
    // survives the failed change.
    EXPECT_THROW(assigned.setDisplayName("X", "dovra"), std::runtime_error);
    EXPECT_EQ(assigned.deviceName(), "CLEAN   CHIME   ");
}

TEST(PresetInfoTest, MutableFormReplacesTheName)
{
    const SignalChainModel preset(documentWith({"amp"}), guitarFamily);
    MutablePresetInfo info(preset.presetInfo());
    info.setPresetName(kvex::sevo::interface::PresetNameQZ::fromDeviceName("NEW     NAME    ", true));
    EXPECT_EQ(info.deviceName(), "NEW     NAME    ");
    EXPECT_EQ(info.author(), "tester");
    // The edited preset starts as a copy and gets the new info as a whole. The last check shows
    // that the info, unlike the node parameters, is not shared between copies.
    MutableSignalChainModel edited(preset);
    edited.setPresetInfo(info);
    EXPECT_EQ(edited.presetInfo().deviceName(), "NEW     NAME    ");
    EXPECT_EQ(preset.presetInfo().deviceName(), "LEAD TONBRIGHT  ");
}

TEST(PresetDocumentTest, RoundTripIsEqualWithValues)
{
    const MutableSignalChainModel preset = presetWithNodes({{"stomp", 2.5f}, {"amp", 7.25f}});
    const std::string text = kvex::toJsonString(preset);
    // Family 4 builds no parameters: values are read back into a copy that holds them.
    MutableSignalChainModel reread = presetWithNodes({{"stomp", 0.0f}, {"amp", 0.0f}});
    const json document = json::parse(text);
    // Visits both nodes by index, which works because the nodes array is written in chain order.
    for (size_t i = 0; i < 2; ++i)
    {
        reread.nodeModelChainer().nodeModelForIndex(i).parameterOwner().deserialize(
            document["audioGraph"]["nodes"][i]);
    }
    EXPECT_TRUE(reread.isEqual(preset, true));
    // The text covers what isEqual leaves out, such as the author and the bypass state.
    EXPECT_EQ(kvex::toJsonString(reread), text);
}

// Preset comparison: the name, the units in order, and with values the DSP-unit positions.
struct EqualCase
{
    const char* name;
    std::function<void(MutableSignalChainModel&)> change;
    bool equalWithoutValues;
    bool equalWithValues;
};

class PresetEqualTest : public testing::TestWithParam<EqualCase>
{
};

// The second preset comes from clone; with a plain copy, a changed level would reach both presets
// and they would still compare equal. Values are compared in both directions, which matters when
// only one side has parameters.
TEST_P(PresetEqualTest, Compares)
{
    const MutableSignalChainModel original = presetWithNodes({{"stomp", 2.0f}, {"amp", 4.0f}});
    MutableSignalChainModel other(original.clone());
    GetParam().change(other);
    EXPECT_EQ(original.isEqual(other, false), GetParam().equalWithoutValues);
    EXPECT_EQ(original.isEqual(other, true), GetParam().equalWithValues);
    EXPECT_EQ(other.isEqual(original, true), GetParam().equalWithValues);
}

// Changes the name alone, so that a difference can come from nothing else.
json renamed(const char* deviceName)
{
    json info = infoValue();
    info["displayName"] = deviceName;
    return info;
}

// Metadata other than the name, node ids and the bypass state do not count, even with values.
// Swapped moves index 0 to 2, the end of a chain of two, which gives amp, stomp and so a different
// order of units. NoParameters keeps the unit but has no level, so the presets differ only when
// values are compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetEqualTest,
    testing::Values(
        EqualCase{"Same", [](MutableSignalChainModel&) {}, true, true},
        EqualCase{"OtherName",
                  [](MutableSignalChainModel& p)
                  { p.setPresetInfo(SignalChainModel(documentWith({}, renamed("OTHER")), 4).presetInfo()); },
                  false, false},
        EqualCase{"OtherMetadata",
                  [](MutableSignalChainModel& p)
                  {
                      // Even a different product id leaves the presets equal, as long as the name
                      // reads the same.
                      json info = infoValue();
                      info["author"] = "someone else";
                      info["bpm"] = 90;
                      info["product_id"] = "dovra-qz";
                      p.setPresetInfo(SignalChainModel(documentWith({}, info), 4).presetInfo());
                  },
                  true, true},
        EqualCase{"ExtraNode",
                  [](MutableSignalChainModel& p) { p.nodeModelChainer().pushBack(bareNode("delay")); }, false,
                  false},
        EqualCase{"OtherUnit",
                  [](MutableSignalChainModel& p)
                  { p.nodeModelChainer().replaceNode("amp", effectNode("amp", "FX_other", 4.0f)); },
                  false, false},
        EqualCase{"Swapped", [](MutableSignalChainModel& p) { p.nodeModelChainer().move(0, 2); }, false,
                  false},
        EqualCase{"OtherNodeId",
                  [](MutableSignalChainModel& p)
                  { p.nodeModelChainer().replaceNode("amp", effectNode("amp2", "FX_amp", 4.0f)); },
                  true, true},
        EqualCase{"OtherValue",
                  [](MutableSignalChainModel& p)
                  {
                      // The parameter is handed out as a weak pointer and must be locked before
                      // use; the node keeps it alive. From 4.0 to 4.5 the position in the 0 to 10
                      // range moves by 0.05.
                      p.nodeModelChainer()
                          .nodeModelForId("amp")
                          .parameterOwner()
                          .parameterForId("level")
                          .lock()
                          ->setFloatValue(4.5f);
                  },
                  true, false},
        EqualCase{"TinyDifference",
                  [](MutableSignalChainModel& p)
                  {
                      // 5e-5 of the 0 to 10 range is a position difference of 5e-6
                      p.nodeModelChainer()
                          .nodeModelForId("amp")
                          .parameterOwner()
                          .parameterForId("level")
                          .lock()
                          ->setFloatValue(4.00005f);
                  },
                  true, true},
        EqualCase{"JustBeyondTolerance",
                  [](MutableSignalChainModel& p)
                  {
                      // A difference of 0.0002 in a range of 10 is a position difference of 2e-5,
                      // which counts as a change. Together with the case above this puts the
                      // tolerance between 5e-6 and 2e-5.
                      p.nodeModelChainer()
                          .nodeModelForId("amp")
                          .parameterOwner()
                          .parameterForId("level")
                          .lock()
                          ->setFloatValue(4.0002f);
                  },
                  true, false},
        EqualCase{"OnlyBypass",
                  [](MutableSignalChainModel& p) { p.nodeModelChainer().bypassNode("stomp", true); }, true,
                  true},
        EqualCase{"NoParameters",
                  [](MutableSignalChainModel& p)
                  { p.nodeModelChainer().replaceNode("amp", bareNode("amp", "FX_amp")); },
                  true, false}),
    [](const testing::TestParamInfo<EqualCase>& info) { return info.param.name; });

TEST(PresetCopyTest, CloneSharesNothingAndForgetsTheFamily)
{
    MutableSignalChainModel source = presetWithNodes({{"stomp", 2.0f}});
    // Replaces the chain built above with an empty one and sets the family, so that the node added
    // next has parameters and the preset also has a known family.
    source.deserialize(documentWith({}), guitarFamily);
    source.nodeModelChainer().pushBack(effectNode("stomp", "FX_stomp", 2.0f));
    ASSERT_EQ(source.deviceFamily(), guitarFamily);

    SignalChainModel clone = source.clone();
    EXPECT_EQ(clone.deviceFamily(), unknownFamily);
    EXPECT_EQ(kvex::toJsonString(clone), kvex::toJsonString(source));
    // Copied from the clone, so it shares parameters with the clone but not with the source; the
    // bypass set here must not reach the source.
    MutableSignalChainModel editable(clone);
    editable.nodeModelChainer().bypassNode("stomp", true);
    EXPECT_FALSE(source.nodeModelChainer().nodeModelForId("stomp").isBypassed());

    // The counterpart: a copy made directly from the source keeps the family and shares the
    // parameters, so the same edit does show in the source.
    MutableSignalChainModel plain(source);
    EXPECT_EQ(plain.deviceFamily(), guitarFamily);
    plain.nodeModelChainer().bypassNode("stomp", true);
    EXPECT_TRUE(source.nodeModelChainer().nodeModelForId("stomp").isBypassed());
}

} // namespace
