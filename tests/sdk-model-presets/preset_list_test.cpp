/*
 * Checks how a preset list keeps, reorders, copies and writes its presets. The helpers build short
 * lists of presets that differ by name and read the names back, so one comparison shows the order
 * of the whole list. A table of edits runs against a fresh [A, B, C, D] and covers both the
 * results and the refused indexes. Later tests bypass the stomp node through one list and look at
 * it through another, which tells shared parameters from separate ones.
 */
#include "sevo-sdk/model/MutablePresetListModel.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/PresetListModel.h"
#include "support/TestNodes.h"

#include <gtest/gtest.h>

#include <functional>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;

// The nodes start as null and the connections are those of an empty chain, preset to preset on
// both channels; preset() adds its node afterwards.
json documentNamed(const std::string& deviceName)
{
    return {{"info",
             {{"displayName", deviceName},
              {"product_id", "kestrin-qz"},
              {"author", ""},
              {"timestamp", 0},
              {"created_at", 0},
              {"preset_id", ""},
              {"source_id", ""},
              {"is_factory_default", false}}},
            {"audioGraph", {{"nodes", nullptr}, {"connections", testsupport::chainConnections({})}}}};
}

// A preset named by the text, with one "stomp" effect node.
SignalChainModel preset(const std::string& name)
{
    MutableSignalChainModel result(documentNamed(name), 4);
    result.nodeModelChainer().pushBack(testsupport::effectNode("stomp"));
    return result;
}

PresetListModel listOf(const std::vector<std::string>& names)
{
    PresetListModel list;
    for (const std::string& name : names)
    {
        list.append(preset(name));
    }
    return list;
}

std::vector<std::string> namesOf(const PresetListModel& list)
{
    std::vector<std::string> names;
    for (const SignalChainModel& p : list.signalChainModels())
    {
        names.push_back(p.presetInfo().deviceName());
    }
    return names;
}

const std::vector<std::string> abcd = {"A", "B", "C", "D"};

struct ListEditCase
{
    const char* name;
    std::function<void(PresetListModel&)> edit;
    // Not looked at when error is set, so the failing cases leave it empty. For Clear the empty
    // list is the real expectation.
    std::vector<std::string> expected;
    const char* error; // the list stays [A, B, C, D]
};

class PresetListEditTest : public testing::TestWithParam<ListEditCase>
{
};

TEST_P(PresetListEditTest, MovesAndSwaps)
{
    PresetListModel list = listOf(abcd);
    const ListEditCase& c = GetParam();
    if (c.error == nullptr)
    {
        c.edit(list);
        EXPECT_EQ(namesOf(list), c.expected);
        return;
    }
    // A refused edit must leave the list untouched, so the names are compared again after the
    // catch. Only std::runtime_error is caught; an exception of an unrelated type fails the test.
    try
    {
        c.edit(list);
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), c.error);
    }
    EXPECT_EQ(namesOf(list), abcd);
}

const char* const moveError = "PresetListModel::move out of bounds";
const char* const swapError = "PresetListModel::swap out of bounds";
const char* const replaceError = "PresetListModel::replace out of bounds";

// The second argument of move is a gap in the list as it was before the move, from 0 to size
// inclusive. move(0, 2) puts A in front of C, giving B, A, C, D, and move(0, 4) puts it at the
// end. For B at index 1 the gaps 1 and 2 lie on either side of it, so nothing changes. The first
// argument of move, both arguments of swap and the index of replace must be below size. presetJson
// reports a bad index with the message of signalChainModel.
INSTANTIATE_TEST_SUITE_P(
    Cases, PresetListEditTest,
    testing::Values(
        ListEditCase{"Move0To2", [](PresetListModel& l) { l.move(0, 2); }, {"B", "A", "C", "D"}, nullptr},
        ListEditCase{"Move0To4", [](PresetListModel& l) { l.move(0, 4); }, {"B", "C", "D", "A"}, nullptr},
        ListEditCase{"Move3To0", [](PresetListModel& l) { l.move(3, 0); }, {"D", "A", "B", "C"}, nullptr},
        ListEditCase{"Move2To1", [](PresetListModel& l) { l.move(2, 1); }, {"A", "C", "B", "D"}, nullptr},
        ListEditCase{"Move1To1", [](PresetListModel& l) { l.move(1, 1); }, abcd, nullptr},
        ListEditCase{"Move1To2", [](PresetListModel& l) { l.move(1, 2); }, abcd, nullptr},
        ListEditCase{"Move4To0", [](PresetListModel& l) { l.move(4, 0); }, {}, moveError},
        ListEditCase{"Move0To5", [](PresetListModel& l) { l.move(0, 5); }, {}, moveError},
        ListEditCase{"Swap0And3", [](PresetListModel& l) { l.swap(0, 3); }, {"D", "B", "C", "A"}, nullptr},
        ListEditCase{"Swap1And1", [](PresetListModel& l) { l.swap(1, 1); }, abcd, nullptr},
        ListEditCase{"Swap0And4", [](PresetListModel& l) { l.swap(0, 4); }, {}, swapError},
        ListEditCase{"Swap4And0", [](PresetListModel& l) { l.swap(4, 0); }, {}, swapError},
        ListEditCase{
            "Replace2", [](PresetListModel& l) { l.replace(2, preset("X")); }, {"A", "B", "X", "D"}, nullptr},
        ListEditCase{
            "ReplaceAtSize", [](PresetListModel& l) { l.replace(4, preset("X")); }, {}, replaceError},
        ListEditCase{
            "Append", [](PresetListModel& l) { l.append(preset("E")); }, {"A", "B", "C", "D", "E"}, nullptr},
        ListEditCase{"Clear", [](PresetListModel& l) { l.clear(); }, {}, nullptr},
        ListEditCase{"PresetAtSize",
                     [](PresetListModel& l) { l.signalChainModel(4); },
                     {},
                     "PresetListModel::signalChainModel out of bounds"},
        ListEditCase{"JsonAtSize",
                     [](PresetListModel& l) { l.presetJson(4); },
                     {},
                     "PresetListModel::signalChainModel out of bounds"}),
    [](const testing::TestParamInfo<ListEditCase>& info) { return info.param.name; });

// With size 0 even index 0 is out of range. move(0, 0) throws because there is no preset to take,
// although 0 equals the size.
TEST(PresetListTest, EmptyListRefusesEveryIndex)
{
    PresetListModel list;
    EXPECT_EQ(list.size(), 0u);
    EXPECT_THROW(list.replace(0, preset("A")), std::runtime_error);
    EXPECT_THROW(list.swap(0, 0), std::runtime_error);
    EXPECT_THROW(list.move(0, 0), std::runtime_error);
    EXPECT_THROW(list.signalChainModel(0), std::runtime_error);
}

bool stompBypassed(const PresetListModel& list, size_t index)
{
    return list.signalChainModel(index).nodeModelChainer().nodeModelForId("stomp").isBypassed();
}

// The editable model is never stored back. The change still reaches the list, because the model
// shares its node parameters with the preset it was made from.
void bypassStomp(PresetListModel& list, size_t index)
{
    MutableSignalChainModel editable(list.signalChainModel(index));
    editable.nodeModelChainer().bypassNode("stomp", true);
}

TEST(PresetListTest, DeepCopySharesNothing)
{
    const PresetListModel source = listOf({"A", "B"});
    PresetListModel copy = source.copy();
    // After copy() the presets have parameters of their own, so this must not show in source,
    // while the names stay equal.
    bypassStomp(copy, 1);
    EXPECT_FALSE(stompBypassed(source, 1));
    EXPECT_EQ(namesOf(copy), namesOf(source));
}

TEST(PresetListTest, PlainCopyAndReplaceShareParameters)
{
    const PresetListModel source = listOf({"A", "B"});
    PresetListModel plain = source;
    bypassStomp(plain, 0);
    EXPECT_TRUE(stompBypassed(source, 0));

    PresetListModel other = listOf({"X", "Y"});
    // The stored preset still shares parameters with the one passed in, so a bypass made through
    // other shows up in source.
    other.replace(1, source.signalChainModel(1));
    bypassStomp(other, 1);
    EXPECT_TRUE(stompBypassed(source, 1));

    MutablePresetListModel mutableList(source);
    EXPECT_EQ(namesOf(mutableList), namesOf(source));
}

// A plain copy holds the very presets of its source; whatever is stored, moved or swapped in either
// afterwards leaves the other's slots as they were.
TEST(PresetListTest, PlainCopiesShareThePresetsAndChangeApart)
{
    const PresetListModel source = listOf({"A", "B", "C"});
    PresetListModel plain = source;
    EXPECT_EQ(&plain.signalChainModel(1), &source.signalChainModel(1));
    // Step by step the names become [X, B, C], [X, C, B], [C, B, X], since gap 3 is the end, and
    // finally [C, B, X, Y].
    plain.replace(0, preset("X"));
    plain.swap(1, 2);
    plain.move(0, 3);
    plain.append(preset("Y"));
    EXPECT_EQ(namesOf(source), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(namesOf(plain), (std::vector<std::string>{"C", "B", "X", "Y"}));
    // C is still the same object after the swap and the move, so both change places without
    // copying the preset.
    EXPECT_EQ(&plain.signalChainModel(0), &source.signalChainModel(2));
}

TEST(PresetListTest, PresetJsonIsTheCompactDocument)
{
    const PresetListModel list = listOf({"A", "B"});
    const std::string text = list.presetJson(1);
    EXPECT_EQ(text, kvex::toJsonString(list.signalChainModel(1)));
    EXPECT_EQ(json::parse(text)["info"]["displayName"], "B");
}

// A name from the amplifier that is not UTF-8 makes its own preset's text fail with the JSON
// library's error; the other presets of the list still give theirs.
TEST(PresetListTest, BadNameFailsForItsPresetOnly)
{
    PresetListModel list = listOf({"GOOD"});
    MutableSignalChainModel bad(list.signalChainModel(0));
    // Unlike a bypass, new preset info stays with this model: preset 0 in the list keeps its name
    // and can still be written. The byte 0xFF cannot occur in UTF-8; it is accepted here and by
    // append, and only writing the text throws.
    bad.setPresetInfo(
        []
        {
            PresetInfo info;
            info.setDisplayName("BAD \xFF", "kestrin-qz");
            return info;
        }());
    list.append(bad);
    list.append(preset("ALSO GOOD"));
    EXPECT_NO_THROW(list.presetJson(0));
    EXPECT_THROW(list.presetJson(1), json::type_error);
    EXPECT_EQ(json::parse(list.presetJson(2))["info"]["displayName"], "ALSO GOOD");
}

} // namespace
