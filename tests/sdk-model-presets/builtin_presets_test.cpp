/*
 * Checks the preset texts built into the library and the models that load them. Every text in the
 * four tables is read, written, read again and compared, both as models and member by member
 * against the source JSON. Further tests cover the rule that decides whether a preset counts as an
 * empty slot, the factory list with its bounds and refused texts, and reading a document whose
 * nodes and connections come in another order. Templates and family numbers are shared throughout:
 * a text is parsed together with the family it belongs to, except where a case mixes them on
 * purpose.
 */
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/EmptyPresets.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "common/LogCapture.h"
#include "sevo-sdk/util/ISerializable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;

// The tests also use 4 as a family without a template of its own: emptyPresetText(4) is empty, and
// a clone reports 4 as its family.
constexpr int32_t guitarFamily = 2;
constexpr int32_t bassFamily = 3;
constexpr size_t messageLimit = 4000; // the most the link carries in one message

// The text is a view, not a copy, so the characters in the built-in tables must outlive the test
// rows.
struct BuiltInText
{
    std::string name;
    std::string_view text;
    int32_t family;
};

// Flattens the four tables into rows. Test names count from 1 while the tables count from 0, so a
// failure in "FactoryGuitar1" concerns text(0). The prefixes keep the names distinct, which
// googletest requires within a suite.
std::vector<BuiltInText> allBuiltInPresets()
{
    std::vector<BuiltInText> texts;
    auto add = [&texts](const char* prefix, const BuiltInTextTable& table, int32_t family)
    {
        for (size_t i = 0; i < table.count; ++i)
        {
            texts.push_back({std::string(prefix) + std::to_string(i + 1), table.text(i), family});
        }
    };
    add("EmptyGuitar", builtInEmptyPresetGuitarQZ, guitarFamily);
    add("EmptyBass", builtInEmptyPresetBassQZ, bassFamily);
    add("FactoryGuitar", builtInFactoryPresetsGuitarQZ, guitarFamily);
    add("FactoryBass", builtInFactoryPresetsBassQZ, bassFamily);
    return texts;
}

class BuiltInPresetTest : public testing::TestWithParam<BuiltInText>
{
};

TEST_P(BuiltInPresetTest, ReadsWritesBackAndReadsEqual)
{
    const BuiltInText& c = GetParam();
    // Has to exist before the first model is built, so that warnings raised while reading the text
    // are captured as well.
    kvex::test::LogCapture log;
    const SignalChainModel first(json::parse(c.text), c.family);
    const std::string written = kvex::toJsonString(first);
    const SignalChainModel second(json::parse(written), c.family);
    EXPECT_TRUE(first.isEqual(second, true));
    // A second writing must give the same bytes as the first, so reading and writing settle after
    // one pass and a preset does not drift when it is saved repeatedly.
    EXPECT_EQ(kvex::toJsonString(second), written);
    // The limit applies to the form the model writes, which need not be as long as the source
    // text.
    EXPECT_LE(written.size(), messageLimit);
    EXPECT_EQ(first.nodeModelChainer().size(), 5u);
    EXPECT_EQ(first.nodeModelChainer().ampNodeModel().nodeId(), "amp");
    // The streamed front() is evaluated only when the check fails, that is when at least one
    // message exists; on an empty list it would be undefined.
    EXPECT_TRUE(log.messages(spdlog::level::warn).empty()) << log.messages().front();
    // Every value the text holds is one the chain's parameters took.
    const json original = json::parse(c.text);
    // The model comparison above cannot notice a value that the first reading dropped, as both
    // models would lack it. Therefore the written JSON is compared with the source text itself.
    const json rewritten = json::parse(written);
    for (const json& node : original["audioGraph"]["nodes"])
    {
        const json* match = nullptr;
        // Nodes are paired by id rather than by position, because the written order may differ
        // from the order in the source.
        for (const json& candidate : rewritten["audioGraph"]["nodes"])
        {
            if (candidate["nodeId"] == node["nodeId"])
            {
                match = &candidate;
            }
        }
        ASSERT_NE(match, nullptr) << node["nodeId"];
        EXPECT_EQ((*match)["CorvaneId"], node["CorvaneId"]);
        for (const auto& [key, value] : node["dspUnitParameters"].items())
        {
            // Must stop the test before the lookup below: operator[] on a const json object is
            // undefined for a key that is not there.
            ASSERT_TRUE((*match)["dspUnitParameters"].contains(key)) << key;
            // Compares the kind of value, not its amount. The library keeps integers and floats
            // apart, so a source value of 1 written back as 1.0 fails here.
            EXPECT_EQ((*match)["dspUnitParameters"][key].type(), value.type()) << key;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(All, BuiltInPresetTest, testing::ValuesIn(allBuiltInPresets()),
                         [](const testing::TestParamInfo<BuiltInText>& info) { return info.param.name; });

TEST(EmptyPresetTest, ConstantsHoldTheBuiltInTemplates)
{
    const SignalChainModel& guitar = emptyPresetQZGuitar();
    const SignalChainModel& bass = emptyPresetQZBass();
    // Repeated calls must return the same object, not an equal one built anew.
    EXPECT_EQ(&guitar, &emptyPresetQZGuitar());
    EXPECT_EQ(guitar.deviceFamily(), guitarFamily);
    EXPECT_EQ(bass.deviceFamily(), bassFamily);
    EXPECT_EQ(guitar.presetInfo().deviceName(), "EMPTY           ");
    EXPECT_EQ(guitar.presetInfo().productId(), "kestrin-qz");
    EXPECT_EQ(bass.presetInfo().productId(), "dovra-qz");
    // Both templates carry the same preset id, so the id cannot tell guitar from bass; the product
    // id and the family do that.
    EXPECT_EQ(guitar.presetInfo().presetId(), bass.presetInfo().presetId());
    EXPECT_TRUE(guitar.presetInfo().isFactoryDefault());
    std::vector<std::string> guitarIds;
    for (const NodeModel& node : guitar.nodeModelChainer())
    {
        guitarIds.push_back(node.nodeId());
    }
    EXPECT_EQ(guitarIds, (std::vector<std::string>{"stomp", "mod", "amp", "delay", "reverb"}));
    std::vector<std::string> bassIds;
    for (const NodeModel& node : bass.nodeModelChainer())
    {
        bassIds.push_back(node.nodeId());
    }
    EXPECT_EQ(bassIds, (std::vector<std::string>{"stomp", "mod", "amp", "eq", "delay"}));
    const NodeModel& bassAmp = bass.nodeModelChainer().ampNodeModel();
    // The lookup hands out a weak reference, so it has to be locked and checked before use.
    const auto compressor = bassAmp.parameterOwner().parameterForId("compressorPreset").lock();
    ASSERT_NE(compressor, nullptr);
    EXPECT_EQ(compressor->valueText(), "Off");
    EXPECT_FLOAT_EQ(bassAmp.parameterOwner().parameterForId("gain").lock()->floatValue(), 0.75f);
    const NodeModel& stomp = guitar.nodeModelChainer().nodeModelForId("stomp");
    // An unused slot is still a full node: it passes the signal through, yet has one parameter and
    // can be bypassed.
    EXPECT_TRUE(stomp.isPassthru());
    EXPECT_EQ(stomp.parameterOwner().parameterCount(), 1u);
    EXPECT_TRUE(stomp.hasBypass());
    EXPECT_EQ(emptyPresetText(guitarFamily), builtInEmptyPresetGuitarQZ.text(0));
    EXPECT_TRUE(emptyPresetText(4).empty());
}

// The empty-slot test: the template's display name and unit ids, whatever the values.
struct EmptyCase
{
    const char* name;
    // The family handed to the constructor. It is independent of the flag below, which picks the
    // template text, so a bass text can be read as guitar.
    int32_t readFamily;
    bool bass;
    // Edits the JSON before the model is built, while changePreset edits the finished model.
    // Either may be null, which skips that step.
    std::function<void(json& document)> changeDocument;
    std::function<void(MutableSignalChainModel&)> changePreset;
    bool empty;
    // Kept apart from the result for the preset itself, because the two go by different keys.
    // "BassReadAsGuitar" is false for the preset, compared with the guitar template, but true for
    // its clone, which finds the bass template by product id.
    bool cloneEmpty;
};

class EmptyPresetTestTable : public testing::TestWithParam<EmptyCase>
{
};

TEST_P(EmptyPresetTestTable, ComparesWithTheTemplate)
{
    const EmptyCase& c = GetParam();
    json document = json::parse(emptyPresetText(c.bass ? bassFamily : guitarFamily));
    if (c.changeDocument)
    {
        c.changeDocument(document);
    }
    MutableSignalChainModel preset(document, c.readFamily);
    if (c.changePreset)
    {
        c.changePreset(preset);
    }
    EXPECT_EQ(preset.isEmptyPreset(), c.empty);
    // A clone forgets its family and is tested by its product id.
    EXPECT_EQ(preset.clone().isEmptyPreset(), c.cloneEmpty);
}

// Changes the document in place; a document without an "amp" node is left as it was.
void setAmpGain(json& document, double gain)
{
    for (json& node : document["audioGraph"]["nodes"])
    {
        if (node["nodeId"] == "amp")
        {
            node["dspUnitParameters"]["gain"] = gain;
        }
    }
}

// Clears the parameters along with the unit, so that values belonging to the old unit are not read
// as those of the new one.
void setUnit(json& document, const std::string& nodeId, const std::string& unitId)
{
    for (json& node : document["audioGraph"]["nodes"])
    {
        if (node["nodeId"] == nodeId)
        {
            node["CorvaneId"] = unitId;
            node["dspUnitParameters"] = json::object();
        }
    }
}

// Knob values and bypass states do not count, but a different unit, a different shown name or a
// missing node does. With family 4 the product id selects the template, so both texts still pass
// as empty. "FourNodes" removes one of five nodes and leaves the rest matching, which shows that
// the number of nodes is compared too.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyPresetTestTable,
    testing::Values(EmptyCase{"GuitarTemplate", guitarFamily, false, nullptr, nullptr, true, true},
                    EmptyCase{"BassTemplate", bassFamily, true, nullptr, nullptr, true, true},
                    EmptyCase{"OtherValues", guitarFamily, false, [](json& d) { setAmpGain(d, 0.9); },
                              nullptr, true, true},
                    EmptyCase{"Bypassed", guitarFamily, false, nullptr,
                              [](MutableSignalChainModel& p)
                              { p.nodeModelChainer().bypassNode("stomp", true); },
                              true, true},
                    EmptyCase{"StompInUse", guitarFamily, false,
                              [](json& d) { setUnit(d, "stomp", "DU_StereoMixer"); }, nullptr, false, false},
                    EmptyCase{"OtherName", guitarFamily, false,
                              [](json& d) { d["info"]["displayName"] = "FULL            "; }, nullptr, false,
                              false},
                    // The display forms are compared: "EMPTY" and "EMPTY" with its padding show alike.
                    EmptyCase{"UnpaddedName", guitarFamily, false,
                              [](json& d) { d["info"]["displayName"] = "EMPTY"; }, nullptr, true, true},
                    EmptyCase{"BassReadAsGuitar", guitarFamily, true, nullptr, nullptr, false, true},
                    EmptyCase{"UnknownFamilyByProduct", 4, true, nullptr, nullptr, true, true},
                    EmptyCase{"UnknownFamilyGuitarProduct", 4, false, nullptr, nullptr, true, true},
                    EmptyCase{"NoChainNoName", guitarFamily, false,
                              [](json& d)
                              {
                                  d["info"]["displayName"] = "";
                                  // Assigns a JSON null, so the member stays present without a
                                  // list. The connections are emptied with it, leaving no link
                                  // without its nodes.
                                  d["audioGraph"]["nodes"] = nullptr;
                                  d["audioGraph"]["connections"] = json::array();
                              },
                              nullptr, false, false},
                    EmptyCase{"FourNodes", guitarFamily, false, nullptr,
                              [](MutableSignalChainModel& p) { p.nodeModelChainer().removeNode("reverb"); },
                              false, false}),
    [](const testing::TestParamInfo<EmptyCase>& info) { return info.param.name; });

TEST(EmptyPresetTest, CloneGoesByProductId)
{
    const SignalChainModel clone = emptyPresetQZBass().clone();
    EXPECT_EQ(clone.deviceFamily(), 4);
    EXPECT_TRUE(clone.isEmptyPreset());
    // Starts as a copy with the template's nodes, and gets the template's name again below. The
    // missing product id is thus what makes the match fail.
    MutableSignalChainModel otherProduct(clone);
    PresetInfo info;
    info.setDisplayName("EMPTY           ", "dovra-qz");
    otherProduct.setPresetInfo(info); // product id left empty: no template
    EXPECT_FALSE(otherProduct.isEmptyPreset());
}

struct FactoryTableCase
{
    const char* name;
    const BuiltInTextTable* table;
    int32_t family;
    // Written out by hand instead of taken from the table, so adding or removing a built-in preset
    // fails the size check until this number is changed too.
    size_t count;
};

class FactoryPresetsTest : public testing::TestWithParam<FactoryTableCase>
{
};

TEST_P(FactoryPresetsTest, LoadsEveryTextInOrder)
{
    const FactoryTableCase& c = GetParam();
    FactoryPresetsModel model;
    for (size_t i = 0; i < c.table->count; ++i)
    {
        model.addPreset(c.table->text(i), c.family);
    }
    // These two checks abort the test, since the loop below indexes both the model and the table
    // up to the expected count.
    ASSERT_EQ(model.size(), c.count);
    ASSERT_EQ(model.signalChainModels().size(), c.count);
    for (size_t i = 0; i < c.count; ++i)
    {
        // The list keeps the text exactly as it was passed in, not a form written back from the
        // parsed model.
        EXPECT_EQ(model.jsonForIndex(i), c.table->text(i));
        const SignalChainModel& preset = model.signalChainModelForIndex(i);
        EXPECT_EQ(preset.presetInfo().deviceName(), json::parse(c.table->text(i))["info"]["displayName"]);
        EXPECT_TRUE(preset.presetInfo().isFactoryDefault());
        EXPECT_FALSE(preset.isEmptyPreset());
    }
    // The count itself is the first index past the end. A try block is used because the message is
    // compared as well, which EXPECT_THROW alone does not offer. FAIL() also returns, so the
    // second block does not run if the first call fails to throw.
    try
    {
        model.jsonForIndex(c.count);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "FactoryPresetsModel::jsonForIndex out of bounds");
    }
    try
    {
        model.signalChainModelForIndex(c.count);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "FactoryPresetsModel::signalChainModelForIndex out of bounds");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FactoryPresetsTest,
    testing::Values(FactoryTableCase{"Guitar", &builtInFactoryPresetsGuitarQZ, guitarFamily, 100},
                    FactoryTableCase{"Bass", &builtInFactoryPresetsBassQZ, bassFamily, 86}),
    [](const testing::TestParamInfo<FactoryTableCase>& info) { return info.param.name; });

// addPreset must take a text completely or not at all. A truncated JSON text fails in the parser;
// a well-formed one whose product does not go with the guitar family fails with a runtime_error.
// After both, the size is still 1 and index 1 is out of bounds, so neither left an entry behind.
TEST(FactoryPresetsModelTest, RefusedTextAddsNothing)
{
    FactoryPresetsModel model;
    model.addPreset(builtInFactoryPresetsGuitarQZ.text(0), guitarFamily);
    EXPECT_THROW(model.addPreset("{\"info\":", guitarFamily), json::parse_error);
    json otherLine = json::parse(builtInFactoryPresetsGuitarQZ.text(1));
    otherLine["info"]["product_id"] = "kestrin-qy";
    EXPECT_THROW(model.addPreset(otherLine.dump(), guitarFamily), std::runtime_error);
    EXPECT_EQ(model.size(), 1u);
    EXPECT_THROW(model.jsonForIndex(1), std::runtime_error);
}

TEST(FactoryPresetsModelTest, LeadingByteOrderMarkIsSkippedAndKept)
{
    FactoryPresetsModel model;
    // These three bytes are the UTF-8 byte order mark. The parser has to get past them, while the
    // stored text must still begin with them.
    const std::string text = "\xEF\xBB\xBF" + std::string(builtInFactoryPresetsBassQZ.text(0));
    model.addPreset(text, bassFamily);
    EXPECT_EQ(model.jsonForIndex(0), text);
    EXPECT_EQ(model.signalChainModelForIndex(0).nodeModelChainer().size(), 5u);
}

} // namespace

namespace
{
// A built-in preset whose node list and connections come in another order reads as the same
// preset, values included.
TEST(BuiltInPresetOrderTest, ShuffledDocumentReadsTheSame)
{
    // Takes the last text of each factory table, so both families and their different node sets
    // are covered.
    for (const auto& [table, family] : {std::pair{&builtInFactoryPresetsGuitarQZ, guitarFamily},
                                        std::pair{&builtInFactoryPresetsBassQZ, bassFamily}})
    {
        const json original = json::parse(table->text(table->count - 1));
        json shuffled = original;
        json& nodes = shuffled["audioGraph"]["nodes"];
        // Moves the first two nodes to the end: a, b, c, d, e becomes c, d, e, a, b. Together with
        // the reversed connections, this means the chain order cannot be taken from the position
        // in either list.
        std::rotate(nodes.begin(), nodes.begin() + 2, nodes.end());
        json& connections = shuffled["audioGraph"]["connections"];
        std::reverse(connections.begin(), connections.end());

        const SignalChainModel expected(original, family);
        const SignalChainModel read(shuffled, family);
        EXPECT_TRUE(read.isEqual(expected, true));
        // Equal written text also requires the nodes to be written in chain order, whatever order
        // they were read in.
        EXPECT_EQ(kvex::toJsonString(read), kvex::toJsonString(expected));
    }
}
} // namespace
