/*
 * Pins how a list parameter and its two-state variant turn knob positions, typed text, preset
 * values and definition entries into a selected item. In the two probe tables a row's JSON
 * definition builds a new model, an optional action changes it, and one reading is compared with
 * the expected value. Three more tables cover preset reading with its log messages and the
 * rejection of malformed definitions, while the plain tests cover wrong value types, a
 * write-and-read round trip and copying. The definition texts at the top are shared, so changing
 * an item there shifts the expected values of many rows.
 */
#include "sevo-sdk/model/ParameterModelList.h"
#include "sevo-sdk/model/ParameterModelListBool.h"
#include "common/LogCapture.h"
#include "support/ProbeCase.h"

#include <gtest/gtest.h>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;
using testsupport::Observed;
using List = ParameterModelList;
using ListBool = ParameterModelListBool;

// Expands to the common members of a definition without braces or a trailing comma, so the caller
// adds "{" and "}" and starts further members with a comma. Both arguments must be string
// literals, because the pieces are joined by literal concatenation.
#define KEYS(kind, id)                                                                                       \
    R"("controlType":")" kind R"(","controlId":")" id R"(","displayType":"multi","displayName":"Mode",)"     \
    R"("paramGuiObjectNameMaximized":"k","paramGuiObjectNameMinimized":"k")"

// Four items put the stops at 0, 1/3, 2/3 and 1, since a position is index / (count - 1). The
// three lists run in parallel: index 2 is "high" as value, "HIGH" as display text and "H" when
// minimized, so a new item has to go in at the same place in all three.
const char* const modes = "{" KEYS("list", "mode") R"(,"listItems":["low","medium","high","super"],
    "remap":{"listItems":["LOW","MID","HIGH","MAX"]},
    "remapMinimized":{"listItems":["L","M","H","X"]}})";
// With no "listItems" the model falls back to two items, "false" and "true", which the Bare rows
// below rely on.
const char* const bare = "{" KEYS("list", "mode") "}";
// One item makes count - 1 zero, the case in which index / (count - 1) has no value; the rows that
// use it expect position 0.
const char* const single = "{" KEYS("list", "mode") R"(,"listItems":["only"],"remap":{"listItems":["ONE"]}})";
const char* const switchEntry = "{" KEYS("listBool", "sw") "}";
// The second item stands for true, so the order "off", "on" matters: true shows as "On" and sits
// at position 1.
const char* const namedSwitch = "{" KEYS("listBool", "sw") R"(,"listItems":["off","on"],
    "remap":{"listItems":["Off","On"]}})";

using ListCase = testsupport::ProbeCase<List>;
using BoolCase = testsupport::ProbeCase<ListBool>;

// Shared probe for the rows that check the stored item text. It returns the raw value, not the
// display text, so after choosing index 2 of the four items it gives "high" rather than "HIGH".
Observed text(const List& m)
{
    return m.valueText();
}

class ListTest : public testing::TestWithParam<ListCase>
{
};

// Each row runs on a model freshly built by runProbe, so no row depends on what an earlier one
// set.
TEST_P(ListTest, Probe)
{
    testsupport::runProbe(GetParam());
}

// At 0.5 on four items the raw index is 0.5 * 3 = 1.5. Reading a text or an integer rounds it to 2
// ("high"), setting the knob truncates it to 1 ("medium"), and the float reading stays 1.5, so the
// two directions must not share one conversion. Expected values have to name the variant's
// alternative: integers are cast to double, as there is no integer alternative, and texts are
// wrapped in std::string, as a bare literal could be taken for a bool. A mismatch of alternatives
// fails before the values are compared.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListTest,
    testing::Values(
        ListCase{"KnobTextRounds", modes, nullptr,
                 [](const List& m) -> Observed { return m.textForNormalized(0.5); }, std::string("high")},
        ListCase{"KnobSetTruncates", modes, [](List& m) { m.setNormalized(0.5); }, text,
                 std::string("medium")},
        ListCase{"KnobSetClamped", modes, [](List& m) { m.setNormalized(4.0); }, text, std::string("super")},
        ListCase{"KnobFloat", modes, nullptr,
                 [](const List& m) -> Observed { return double{m.floatForNormalized(0.5)}; }, 1.5},
        ListCase{"KnobInt", modes, nullptr,
                 [](const List& m) -> Observed { return double(m.intForNormalized(0.5)); }, 2.0},
        ListCase{"TextSetPosition", modes, [](List& m) { m.setTextValue("high"); },
                 [](const List& m) -> Observed { return m.normalizedValue(); }, 2.0 / 3.0},
        ListCase{"TextSetDisplay", modes, [](List& m) { m.setTextValue("high"); },
                 [](const List& m) -> Observed { return m.remappedValueText(); }, std::string("HIGH")},
        ListCase{"TextSetMinimized", modes, [](List& m) { m.setTextValue("high"); },
                 [](const List& m) -> Observed { return m.remapMinimizedValueText(); }, std::string("H")},
        ListCase{"TextSetIndex", modes, [](List& m) { m.setTextValue("high"); },
                 [](const List& m) -> Observed { return double(m.intValue()); }, 2.0},
        ListCase{"Ticks", modes, nullptr, [](const List& m) -> Observed { return double(m.numTicks()); },
                 4.0},
        ListCase{"TypedTrimmedAndUpperCased", modes, nullptr,
                 [](const List& m) -> Observed { return *m.normalizedForText("  mid "); }, 1.0 / 3.0},
        ListCase{"TypedLowerCase", modes, nullptr,
                 [](const List& m) -> Observed { return *m.normalizedForText("mid"); }, 1.0 / 3.0},
        ListCase{"TypedItemTextIsNoDisplayText", modes, nullptr,
                 [](const List& m) -> Observed { return m.normalizedForText("medium").has_value(); }, false},
        ListCase{"UnknownTextKept", modes, [](List& m) { m.setTextValue("bogus"); }, text,
                 std::string("bogus")},
        ListCase{"UnknownTextAtFirstItem", modes, [](List& m) { m.setTextValue("bogus"); },
                 [](const List& m) -> Observed { return m.remappedValueText(); }, std::string("LOW")},
        ListCase{"TextIsCaseSensitive", modes, [](List& m) { m.setTextValue("HIGH"); },
                 [](const List& m) -> Observed { return double(m.index()); }, 0.0},
        ListCase{"SetRemapped", modes, [](List& m) { m.setRemappedValue("MAX"); }, text,
                 std::string("super")},
        ListCase{"SetRemappedUnknown", modes,
                 [](List& m)
                 {
                     // Moves off the first item, so the "low" expected afterwards proves that an
                     // unknown display text resets the selection to index 0 instead of leaving it
                     // alone.
                     m.setTextValue("high");
                     m.setRemappedValue("nope");
                 },
                 text, std::string("low")},
        ListCase{"SetMinimized", modes, [](List& m) { m.setRemapMinimizedValue("M"); }, text,
                 std::string("medium")},
        ListCase{"NumbersIgnored", modes,
                 [](List& m)
                 {
                     // Starts at index 2, so that if one of the numeric or bool setters below took
                     // effect, its zero or false could show as a change away from "high".
                     m.setTextValue("high");
                     m.setFloatValue(0.0f);
                     m.setIntValue(0);
                     m.setBoolValue(false);
                 },
                 text, std::string("high")},
        ListCase{"NoTypedNumbers", modes, nullptr,
                 [](const List& m) -> Observed { return m.normalizedForFloat(2.0f); }, 0.0},
        ListCase{"ListIsNeverTrue", modes, [](List& m) { m.setTextValue("medium"); },
                 [](const List& m) -> Observed { return m.boolValue(); }, false},
        ListCase{"BareItems", bare, [](List& m) { m.setNormalized(1.0); }, text, std::string("true")},
        ListCase{"BareTicks", bare, nullptr, [](const List& m) -> Observed { return double(m.numTicks()); },
                 2.0},
        ListCase{"BareNoTypedEntry", bare, nullptr,
                 [](const List& m) -> Observed { return m.normalizedForText("true").has_value(); }, false},
        ListCase{"BareRemappedIsValue", bare, [](List& m) { m.setTextValue("false"); },
                 [](const List& m) -> Observed { return m.remappedValueText(); }, std::string("false")},
        ListCase{"BareMinimizedIsValue", bare, [](List& m) { m.setTextValue("true"); },
                 [](const List& m) -> Observed { return m.remapMinimizedValueText(); }, std::string("true")},
        ListCase{"SingleItemStandsAtZero", single, nullptr,
                 [](const List& m) -> Observed { return m.normalizedValue(); }, 0.0},
        ListCase{"SingleItemTyped", single, nullptr,
                 [](const List& m) -> Observed { return *m.normalizedForText("one"); }, 0.0}),
    testsupport::probeName<List>);

class ListBoolTest : public testing::TestWithParam<BoolCase>
{
};

TEST_P(ListBoolTest, Probe)
{
    testsupport::runProbe(GetParam());
}

// The switch turns over at exactly 0.5: 0.49 reads false and 0.5 reads true. Setting the bool
// moves text, bool and position together, and setting the text "true" also sets the bool. Typed
// text is trimmed and matched to the display texts without regard to case, so " ON" finds "On" and
// gives 1.0.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListBoolTest,
    testing::Values(
        BoolCase{"TrueText", switchEntry, [](ListBool& m) { m.setBoolValue(true); },
                 [](const ListBool& m) -> Observed { return m.valueText(); }, std::string("true")},
        BoolCase{"TrueBool", switchEntry, [](ListBool& m) { m.setBoolValue(true); },
                 [](const ListBool& m) -> Observed { return m.boolValue(); }, true},
        BoolCase{"TruePosition", switchEntry, [](ListBool& m) { m.setBoolValue(true); },
                 [](const ListBool& m) -> Observed { return m.normalizedValue(); }, 1.0},
        BoolCase{"FalseText", switchEntry, [](ListBool& m) { m.setBoolValue(false); },
                 [](const ListBool& m) -> Observed { return m.valueText(); }, std::string("false")},
        BoolCase{"JustBelowHalf", switchEntry, nullptr,
                 [](const ListBool& m) -> Observed { return m.boolForNormalized(0.49); }, false},
        BoolCase{"Half", switchEntry, nullptr,
                 [](const ListBool& m) -> Observed { return m.boolForNormalized(0.5); }, true},
        BoolCase{"PositionOfTrue", switchEntry, nullptr,
                 [](const ListBool& m) -> Observed { return m.normalizedForBool(true); }, 1.0},
        BoolCase{"KnobText", switchEntry, nullptr,
                 [](const ListBool& m) -> Observed { return m.textForNormalized(0.7); }, std::string("true")},
        BoolCase{"TextSetsBool", switchEntry, [](ListBool& m) { m.setTextValue("true"); },
                 [](const ListBool& m) -> Observed { return m.boolValue(); }, true},
        BoolCase{"NamedItemsDisplay", namedSwitch, [](ListBool& m) { m.setBoolValue(true); },
                 [](const ListBool& m) -> Observed { return m.remappedValueText(); }, std::string("On")},
        BoolCase{"NamedItemsTyped", namedSwitch, nullptr,
                 [](const ListBool& m) -> Observed { return *m.normalizedForText(" ON"); }, 1.0}),
    testsupport::probeName<ListBool>);

// Used by both preset tables: the text a model holds after reading the preset data, and the exact
// error messages logged on the way, with an empty list meaning none.
struct ListPresetCase
{
    const char* name;
    const char* parameters;
    std::string expectedText;
    std::vector<std::string> expectedLog;
};

class ListPresetValueTest : public testing::TestWithParam<ListPresetCase>
{
};

TEST_P(ListPresetValueTest, ReadsOrKeepsAndLogs)
{
    List model(json::parse(modes));
    // The start value differs both from the first item and from the "super" in the preset, so a
    // kept value, a reset to "low" and a successful read can be told apart.
    model.setTextValue("medium");
    // Created after the setup, so the messages compared below come from deserializeValue and not
    // from building the model.
    kvex::test::LogCapture log;
    model.deserializeValue(json::parse(GetParam().parameters));
    EXPECT_EQ(model.valueText(), GetParam().expectedText);
    EXPECT_EQ(log.messages(spdlog::level::err), GetParam().expectedLog);
}

// Data without content ({}, null or []) keeps the value silently. Data that has members but lacks
// the parameter's id also keeps it, but logs one error that names the id.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListPresetValueTest,
    testing::Values(ListPresetCase{"Present", R"({"mode":"super"})", "super", {}},
                    ListPresetCase{"EmptyObject", R"({})", "medium", {}},
                    ListPresetCase{"Null", R"(null)", "medium", {}},
                    ListPresetCase{"EmptyArray", R"([])", "medium", {}},
                    ListPresetCase{"Missing",
                                   R"({"other":1})",
                                   "medium",
                                   {"ParameterModelList::deserializeValue missing mode from preset data"}}),
    [](const testing::TestParamInfo<ListPresetCase>& info) { return info.param.name; });

class ListBoolPresetValueTest : public testing::TestWithParam<ListPresetCase>
{
};

TEST_P(ListBoolPresetValueTest, ReadsOrKeepsAndLogs)
{
    ListBool model(json::parse(switchEntry));
    // Starts at true because the "Present" row reads false; starting from false would let a read
    // that did nothing pass.
    model.setBoolValue(true);
    kvex::test::LogCapture log;
    model.deserializeValue(json::parse(GetParam().parameters));
    EXPECT_EQ(model.valueText(), GetParam().expectedText);
    EXPECT_EQ(log.messages(spdlog::level::err), GetParam().expectedLog);
}

// Unlike the list's message, this one ends with the preset data itself. It is compared as an exact
// string, so the members in the row must stay in alphabetical order without spaces, which is how
// dump() writes them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListBoolPresetValueTest,
    testing::Values(
        ListPresetCase{"Present", R"({"sw":false})", "false", {}},
        ListPresetCase{"EmptyObject", R"({})", "true", {}}, ListPresetCase{"Null", R"(null)", "true", {}},
        ListPresetCase{
            "Missing",
            R"({"gain":0.5,"mode":"x"})",
            "true",
            {R"(ParameterModelListBool::deserializeValue missing sw from preset data: {"gain":0.5,"mode":"x"})"}}),
    [](const testing::TestParamInfo<ListPresetCase>& info) { return info.param.name; });

TEST(ListModelTest, WrongPresetValueTypesThrow)
{
    List list(json::parse(modes));
    list.setTextValue("high");
    // The type check has to come before the assignment: a number where text is expected throws,
    // and the next line requires the old value to have survived.
    EXPECT_THROW(list.deserializeValue(json::parse(R"({"mode":2})")), json::type_error);
    EXPECT_EQ(list.valueText(), "high");
    ListBool toggle(json::parse(switchEntry));
    // Bool reading is strict. Neither the text "true" nor the number 1 is converted, although both
    // could pass for true.
    EXPECT_THROW(toggle.deserializeValue(json::parse(R"({"sw":"true"})")), json::type_error);
    EXPECT_THROW(toggle.deserializeValue(json::parse(R"({"sw":1})")), json::type_error);
}

TEST(ListModelTest, ValuesTravelAsItemTextAndBool)
{
    List list(json::parse(modes));
    list.setTextValue("high");
    ListBool toggle(json::parse(switchEntry));
    toggle.setBoolValue(true);
    // Both models write into one object, each under its own control id, so serializeValue must add
    // its member and leave the others in place. The list stores the item text "high", not the
    // display text "HIGH". The members come out sorted by key, hence "mode" before "sw".
    json parameters = json::object();
    list.serializeValue(parameters);
    toggle.serializeValue(parameters);
    EXPECT_EQ(parameters.dump(), R"({"mode":"high","sw":true})");

    List listAgain(json::parse(modes));
    ListBool toggleAgain(json::parse(switchEntry));
    listAgain.deserializeValue(parameters);
    toggleAgain.deserializeValue(parameters);
    // Reads the display text instead of the raw value, which shows that the index was found again
    // from the stored text and not just the string copied.
    EXPECT_EQ(listAgain.remappedValueText(), "HIGH");
    EXPECT_TRUE(toggleAgain.boolValue());
}

struct ListEntryFault
{
    const char* name;
    const char* entry;
};

class ListEntryFaultTest : public testing::TestWithParam<ListEntryFault>
{
};

TEST_P(ListEntryFaultTest, Rejected)
{
    List model;
    // The exception type is left open. The parse sits inside the macro too, so an added entry must
    // be well-formed JSON; otherwise the parse error alone would satisfy the check.
    EXPECT_ANY_THROW(model.deserialize(json::parse(GetParam().entry)));
}

// An absent "listItems" is accepted, as the bare definition shows, but an empty one is refused. A
// "remap" or "remapMinimized" object must bring its own "listItems", and a display list shorter
// than the items is refused: with items a, b and the one display text A, index 1 would have
// nothing to show.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListEntryFaultTest,
    testing::Values(
        ListEntryFault{"ItemsNotTexts", "{" KEYS("list", "m") R"(,"listItems":[1,2]})"},
        ListEntryFault{"ItemsNotArray", "{" KEYS("list", "m") R"(,"listItems":"a"})"},
        ListEntryFault{"RemapWithoutItems", "{" KEYS("list", "m") R"(,"remap":{}})"},
        ListEntryFault{"MinimizedWithoutItems", "{" KEYS("list", "m") R"(,"remapMinimized":{"x":1}})"},
        ListEntryFault{"NoItems", "{" KEYS("list", "m") R"(,"listItems":[]})"},
        ListEntryFault{"FewerDisplayTexts",
                       "{" KEYS("list", "m") R"(,"listItems":["a","b"],"remap":{"listItems":["A"]}})"}),
    [](const testing::TestParamInfo<ListEntryFault>& info) { return info.param.name; });

TEST(ListModelTest, DefaultAndCopy)
{
    const List fresh;
    EXPECT_EQ(fresh.listItems(), std::vector<std::string>{"empty"});
    EXPECT_EQ(fresh.valueText(), "");
    EXPECT_EQ(fresh.index(), 0);

    List source(json::parse(modes));
    source.setTextValue("super");
    // The copy is changed after it is made, and the source must still read "super", so the
    // selected value may not be shared between the two. The display texts must come along with the
    // copy.
    List copy(source);
    copy.setTextValue("low");
    EXPECT_EQ(source.valueText(), "super");
    EXPECT_EQ(copy.remapListItems(), source.remapListItems());
}

} // namespace
