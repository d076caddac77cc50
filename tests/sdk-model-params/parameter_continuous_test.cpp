/*
 * Exercises the continuous parameter: conversion between knob position, value and remapped display
 * value, its text forms, its preset value and its copy behaviour. Most checks are probe rows: a
 * model is built from one of four JSON entries, an optional action changes it, and an observer
 * returns one number or text to compare. A knob position runs from 0 to 1, passes through the
 * taper to a value between min and max, and from there through the remap to what is displayed.
 * Separate tests cover reading, writing, faulty entries and construction.
 */
#include "sevo-sdk/model/ParameterModelContinuous.h"
#include "common/LogCapture.h"
#include "support/ProbeCase.h"

#include <gtest/gtest.h>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;
using testsupport::Observed;
using Model = ParameterModelContinuous;
using Case = testsupport::ProbeCase<Model>;

// 0 to 1, linear, displayed as -10 to 10.
const char* const unitRange = R"({"controlType":"continuous","controlId":"gain","displayType":"knob",
    "displayName":"Gain","paramGuiObjectNameMaximized":"k","paramGuiObjectNameMinimized":"k",
    "min":0,"max":1,"taper":"t50","remap":{"min":-10,"max":10,"format":"%2.1f"}})";

// -60 to 0 dB on a "t20r" knob, shown 0 to 10 through the inverse taper.
const char* const decibels = R"({"controlType":"continuous","controlId":"level","displayType":"knob",
    "displayName":"Level","paramGuiObjectNameMaximized":"k","paramGuiObjectNameMinimized":"k",
    "units":"dB","min":-60,"max":0,"format":"%.2f","taper":"t20r","numTicks":49,
    "remap":{"min":0,"max":10,"format":"%2.1f","taper":"t20ri","units":""},
    "remapMinimized":{"min":0,"max":100,"format":"%0.0f","taper":"t20ri"}})";

// -60 to 0 dB with no format and no remap.
const char* const plainDecibels = R"({"controlType":"continuous","controlId":"trim","displayType":"knob",
    "displayName":"Trim","paramGuiObjectNameMaximized":"k","paramGuiObjectNameMinimized":"k",
    "units":"dB","min":-60,"max":0})";

// A remap without its own units or format, around the middle of the range.
const char* const percent = R"({"controlType":"continuous","controlId":"pan","displayType":"knob",
    "displayName":"Pan","paramGuiObjectNameMaximized":"k","paramGuiObjectNameMinimized":"k",
    "units":"%","min":0,"max":10,"remap":{"min":-100,"max":100}})";

// Shared observer for rows that check the stored value; widened because the rows give their
// numbers as double.
Observed value(const Model& m)
{
    return static_cast<double>(m.floatValue());
}

class ContinuousTest : public testing::TestWithParam<Case>
{
};

TEST_P(ContinuousTest, Probe)
{
    testsupport::runProbe(GetParam());
}

// Rows hold a name, an entry, an action or nullptr, an observer and the expected result. On
// unitRange, position 0.25 shows -10 + 0.25 * 20 = -5, and a typed 5 goes back to (5 + 10) / 20 =
// 0.75. Typed 20 gives 1.5, since the remapped path doesn't clamp, whereas plainDecibels, without
// a remap, limits a typed 10 to position 1. There, typed -20 gives (-20 + 60) / 60 = 2/3.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContinuousTest,
    testing::Values(
        Case{"QuarterValue", unitRange, [](Model& m) { m.setNormalized(0.25); }, value, 0.25},
        Case{"QuarterNormalized", unitRange, [](Model& m) { m.setNormalized(0.25); },
             [](const Model& m) -> Observed { return m.normalizedValue(); }, 0.25},
        Case{"QuarterRemapped", unitRange, [](Model& m) { m.setNormalized(0.25); },
             [](const Model& m) -> Observed { return double{m.remappedValue()}; }, -5.0},
        Case{"QuarterText", unitRange, [](Model& m) { m.setNormalized(0.25); },
             [](const Model& m) -> Observed { return m.remappedValueText(); }, std::string("-5.0")},
        Case{"TypedInsideRemap", unitRange, nullptr,
             [](const Model& m) -> Observed { return m.normalizedForFloat(5.0f); }, 0.75},
        Case{"TypedBeyondRemapNotClamped", unitRange, nullptr,
             [](const Model& m) -> Observed { return m.normalizedForFloat(20.0f); }, 1.5},
        Case{"TypedIntUsesFloat", unitRange, nullptr,
             [](const Model& m) -> Observed { return m.normalizedForInt(5); }, 0.75},
        Case{"SetAboveMax", unitRange, [](Model& m) { m.setFloatValue(5.0f); }, value, 1.0},
        Case{"SetBelowMin", unitRange, [](Model& m) { m.setFloatValue(-5.0f); }, value, 0.0},
        Case{"SetNotANumberKeepsValue", unitRange,
             [](Model& m)
             {
                 // A value other than the one NaN might be turned into, so keeping it can be told
                 // apart from a reset.
                 m.setFloatValue(0.5f);
                 // NaN compares false with both bounds, so limiting to the range would not catch
                 // it. The float setter ignores it, while a NaN knob position ends at 0.0, as the
                 // KnobNotANumber row shows.
                 m.setFloatValue(std::nanf(""));
             },
             value, 0.5},
        Case{"KnobPastEnd", unitRange, [](Model& m) { m.setNormalized(1.7); }, value, 1.0},
        Case{"KnobBeforeStart", unitRange, [](Model& m) { m.setNormalized(-1.0); }, value, 0.0},
        Case{"KnobNotANumber", unitRange, [](Model& m) { m.setNormalized(std::nan("")); }, value, 0.0},
        Case{"IntIgnored", unitRange,
             [](Model& m)
             {
                 // Sets a middle value first, then an integer that is within range, so any effect
                 // of the integer setter would show.
                 m.setFloatValue(0.5f);
                 m.setIntValue(1);
             },
             value, 0.5},
        Case{"TextIgnored", unitRange,
             [](Model& m)
             {
                 // "1" is a valid number within range, so an unchanged 0.5 means that the text was
                 // ignored and not rejected as unreadable.
                 m.setFloatValue(0.5f);
                 m.setTextValue("1");
             },
             value, 0.5},
        Case{"DefinitionTicks", unitRange, nullptr,
             [](const Model& m) -> Observed { return double(m.numTicks()); }, 91.0},
        Case{"TaperedKnobToValue", decibels, nullptr,
             [](const Model& m) -> Observed { return double{m.floatForNormalized(0.5)}; }, -12.0},
        // The taper gives -11.99998: the int form truncates toward zero.
        Case{"TaperedKnobToIntTruncates", decibels, nullptr,
             [](const Model& m) -> Observed { return double(m.intForNormalized(0.5)); }, -11.0},
        Case{"TaperedKnobToText", decibels, nullptr,
             [](const Model& m) -> Observed { return m.textForNormalized(0.5); }, std::string("-12.00")},
        Case{"TaperedSet", decibels, [](Model& m) { m.setNormalized(0.5); }, value, -12.0},
        Case{"TaperedRemapIsLinear", decibels, [](Model& m) { m.setNormalized(0.5); },
             [](const Model& m) -> Observed { return double{m.remappedValue()}; }, 5.0},
        Case{"TaperedRemapText", decibels, [](Model& m) { m.setNormalized(0.5); },
             [](const Model& m) -> Observed { return m.remappedValueText(); }, std::string("5.0")},
        Case{"TaperedNormalized", decibels, [](Model& m) { m.setNormalized(0.5); },
             [](const Model& m) -> Observed { return m.normalizedValue(); }, 0.5},
        Case{"TaperedTypedEntry", decibels, nullptr,
             [](const Model& m) -> Observed { return m.normalizedForFloat(5.0f); }, 0.5},
        Case{"RemapUnitsReplaceUnits", decibels, nullptr,
             [](const Model& m) -> Observed { return m.units(); }, std::string("")},
        Case{"MinimizedText", decibels, [](Model& m) { m.setNormalized(0.5); },
             [](const Model& m) -> Observed { return m.remapMinimizedValueText(); }, std::string("50")},
        Case{"MinimizedFloat", decibels, [](Model& m) { m.setNormalized(0.5); },
             [](const Model& m) -> Observed { return double{m.remapMinimizedFloatValue()}; }, 50.0},
        Case{"MinimizedInt", decibels, [](Model& m) { m.setFloatValue(-60.0f); },
             [](const Model& m) -> Observed { return double(m.remapMinimizedIntValue()); }, 0.0},
        Case{"SetRemappedUndoesRemap", decibels, [](Model& m) { m.setRemappedValue(5.0f); }, value, -12.0},
        Case{"SetMinimizedUndoesRemap", decibels, [](Model& m) { m.setRemapMinimizedValue(50.0f); }, value,
             -12.0},
        Case{"DefinitionTickCount", decibels, nullptr,
             [](const Model& m) -> Observed { return m.tickStep(); }, 1.0 / 48.0},
        Case{"IntTruncatesTowardZero", decibels, [](Model& m) { m.setFloatValue(-12.7f); },
             [](const Model& m) -> Observed { return double(m.intValue()); }, -12.0},
        Case{"NoRemapText", plainDecibels, [](Model& m) { m.setFloatValue(-20.0f); },
             [](const Model& m) -> Observed { return m.remappedValueText(); }, std::string("-20.000000 dB")},
        Case{"NoRemapValueText", plainDecibels, [](Model& m) { m.setFloatValue(-20.0f); },
             [](const Model& m) -> Observed { return m.valueText(); }, std::string("-20.000000")},
        Case{"NoRemapTypedEntry", plainDecibels, nullptr,
             [](const Model& m) -> Observed { return m.normalizedForFloat(-20.0f); }, 2.0 / 3.0},
        Case{"NoRemapTypedEntryClamped", plainDecibels, nullptr,
             [](const Model& m) -> Observed { return m.normalizedForFloat(10.0f); }, 1.0},
        Case{"NoRemapRemappedIsValue", plainDecibels, [](Model& m) { m.setFloatValue(-20.0f); },
             [](const Model& m) -> Observed { return double{m.remappedValue()}; }, -20.0},
        Case{"NoRemapMinimizedIsValue", plainDecibels, [](Model& m) { m.setFloatValue(-20.0f); },
             [](const Model& m) -> Observed { return double{m.remapMinimizedFloatValue()}; }, -20.0},
        Case{"NoMinimizedText", plainDecibels, nullptr,
             [](const Model& m) -> Observed { return m.remapMinimizedValueText(); }, std::string("")},
        Case{"NoRemapBounds", plainDecibels, nullptr,
             [](const Model& m) -> Observed { return double{m.remapMin()}; }, -60.0},
        Case{"NoMinimizedBounds", plainDecibels, nullptr,
             [](const Model& m) -> Observed { return double{m.remapMinimizedMax()}; }, 1.0},
        Case{"RemapKeepsEntryUnits", percent, [](Model& m) { m.setFloatValue(5.0f); },
             [](const Model& m) -> Observed { return m.remappedValueText(); }, std::string("0.000000 %")},
        Case{"RemapUnitsFallBack", percent, nullptr, [](const Model& m) -> Observed { return m.units(); },
             std::string("%")}),
    testsupport::probeName<Model>);

// A model built without an entry has 1001 ticks, so one step is 1/1000. Reading an entry without
// numTicks gives 91 instead, as the DefinitionTicks row shows.
TEST(ContinuousModelTest, DefaultConstruction)
{
    const Model model;
    EXPECT_EQ(model.numTicks(), 1001);
    EXPECT_DOUBLE_EQ(model.tickStep(), 0.001);
    EXPECT_EQ(model.format(), "");
    EXPECT_FLOAT_EQ(model.max(), 1.0f);
    EXPECT_FLOAT_EQ(model.floatForNormalized(0.3), 0.3f);
    // No remap taper exists until an entry supplies one, so callers have to allow for null.
    EXPECT_EQ(model.remapTaper(), nullptr);
}

TEST(ContinuousModelTest, ValueTravelsAsWidenedFloat)
{
    Model model(json::parse(unitRange));
    // 0.7 has no exact float form; widened to double, the stored float prints as
    // 0.699999988079071, and that is what a preset will contain.
    model.setFloatValue(0.7f);
    json parameters = json::object();
    model.serializeValue(parameters);
    EXPECT_EQ(parameters.dump(), R"({"gain":0.699999988079071})");

    Model reread(json::parse(unitRange));
    // Goes through text on purpose. The printed digits convert back to the very same float, which
    // is why the comparison is exact and not approximate.
    reread.deserializeValue(json::parse(parameters.dump()));
    EXPECT_EQ(reread.floatValue(), 0.7f);
}

TEST(ContinuousModelTest, SerializeValueReplacesAnExistingKey)
{
    Model model(json::parse(unitRange));
    // 0.5 is exact in binary, so the dump shows no widening digits.
    model.setFloatValue(0.5f);
    // The old entry even has another type; it is replaced, and the neighbouring key stays.
    json parameters = {{"gain", "old"}, {"other", 1}};
    model.serializeValue(parameters);
    EXPECT_EQ(parameters.dump(), R"({"gain":0.5,"other":1})");
    json array = json::array();
    EXPECT_THROW(model.serializeValue(array), json::type_error);
}

// Preset text and the value expected after reading it into a model that holds 7.
struct PresetValueCase
{
    const char* name;
    const char* parameters;
    float expected;
};

class ContinuousPresetValueTest : public testing::TestWithParam<PresetValueCase>
{
};

TEST_P(ContinuousPresetValueTest, ReadsOrKeeps)
{
    const char* entry = R"({"controlType":"continuous","controlId":"gain","displayType":"knob",
        "displayName":"Gain","paramGuiObjectNameMaximized":"k","paramGuiObjectNameMinimized":"k",
        "min":0,"max":10})";
    Model model(json::parse(entry));
    // 7 lies inside the range of 0 to 10 and differs from what the other rows expect, so a kept
    // value can be recognised.
    model.setFloatValue(7.0f);
    // Created after the model is set up, so that only messages from reading the preset are
    // captured.
    kvex::test::LogCapture log;
    model.deserializeValue(json::parse(GetParam().parameters));
    EXPECT_FLOAT_EQ(model.floatValue(), GetParam().expected);
    // Missing keys and values out of range are handled silently, at every log level.
    EXPECT_TRUE(log.messages().empty());
}

// Booleans count as numbers, so true reads as 1. A 30 is limited to the maximum of 10. A missing
// key keeps the 7, and so does null in place of the whole object.
INSTANTIATE_TEST_SUITE_P(Cases, ContinuousPresetValueTest,
                         testing::Values(PresetValueCase{"Integer", R"({"gain":3})", 3.0f},
                                         PresetValueCase{"Fraction", R"({"gain":2.25})", 2.25f},
                                         PresetValueCase{"Bool", R"({"gain":true})", 1.0f},
                                         PresetValueCase{"Clamped", R"({"gain":30})", 10.0f},
                                         PresetValueCase{"OtherKey", R"({"level":3})", 7.0f},
                                         PresetValueCase{"Empty", R"({})", 7.0f},
                                         PresetValueCase{"Null", R"(null)", 7.0f}),
                         [](const testing::TestParamInfo<PresetValueCase>& info) { return info.param.name; });

TEST(ContinuousModelTest, WrongPresetValueTypeThrowsAndKeepsValue)
{
    Model model(json::parse(unitRange));
    model.setFloatValue(0.5f);
    // Text is not converted to a number. The exception comes before the value is assigned, so the
    // 0.5 survives.
    EXPECT_THROW(model.deserializeValue(json::parse(R"({"gain":"x"})")), json::type_error);
    EXPECT_FLOAT_EQ(model.floatValue(), 0.5f);
}

struct ContinuousEntryFault
{
    const char* name;
    const char* entry;
    // True when a key is absent (out_of_range), false when its type is wrong (type_error).
    bool missing;
};

class ContinuousEntryFaultTest : public testing::TestWithParam<ContinuousEntryFault>
{
};

// Reads into a default model instead of using the constructor, so the exception comes from
// deserialize itself.
TEST_P(ContinuousEntryFaultTest, Throws)
{
    Model model;
    const json entry = json::parse(GetParam().entry);
    if (GetParam().missing)
    {
        EXPECT_THROW(model.deserialize(entry), json::out_of_range);
    }
    else
    {
        EXPECT_THROW(model.deserialize(entry), json::type_error);
    }
}

// A macro, not a constant, because the rows join it to other string literals at compile time. It
// has neither braces nor a trailing comma, so each row opens with "{" and goes on with a comma.
#define KEYS                                                                                                 \
    R"("controlType":"continuous","controlId":"g","displayType":"knob","displayName":"G",)"                  \
    R"("paramGuiObjectNameMaximized":"k","paramGuiObjectNameMinimized":"k")"

// min and max are required in the entry, and the remap rows show the same for a missing max in
// remap and a missing min in remapMinimized. Number-like text such as "0" is still a wrong type.
INSTANTIATE_TEST_SUITE_P(
    Cases, ContinuousEntryFaultTest,
    testing::Values(ContinuousEntryFault{"NoMin", "{" KEYS R"(,"max":1})", true},
                    ContinuousEntryFault{"NoMax", "{" KEYS R"(,"min":0})", true},
                    ContinuousEntryFault{"RemapWithoutMax", "{" KEYS R"(,"min":0,"max":1,"remap":{"min":0}})",
                                         true},
                    ContinuousEntryFault{"MinimizedWithoutMin",
                                         "{" KEYS R"(,"min":0,"max":1,"remapMinimized":{"max":1}})", true},
                    ContinuousEntryFault{"TextMin", "{" KEYS R"(,"min":"0","max":1})", false},
                    ContinuousEntryFault{"TextTicks", "{" KEYS R"(,"min":0,"max":1,"numTicks":"9"})", false},
                    ContinuousEntryFault{"NumericTaper", "{" KEYS R"(,"min":0,"max":1,"taper":20})", false}),
    [](const testing::TestParamInfo<ContinuousEntryFault>& info) { return info.param.name; });

// Tapers are compared by pointer: the copy refers to the same three objects, while value and node
// id are its own.
TEST(ContinuousModelTest, CopySharesTapersAndNothingElse)
{
    Model source(json::parse(decibels));
    source.setFloatValue(-30.0f);
    source.setNodeId("amp");
    Model copy(source);
    EXPECT_EQ(copy.taper(), source.taper());
    EXPECT_EQ(copy.remapTaper(), source.remapTaper());
    EXPECT_EQ(copy.remapMinimizedTaper(), source.remapMinimizedTaper());
    EXPECT_EQ(copy.nodeId(), "amp");
    EXPECT_FLOAT_EQ(copy.floatValue(), -30.0f);
    // Moves the copy to about -12 dB; the source has to stay at -30.
    copy.setNormalized(0.5);
    EXPECT_FLOAT_EQ(source.floatValue(), -30.0f);
    // The position went through the taper into a float and back, so it returns only approximately.
    EXPECT_NEAR(copy.normalizedValue(), 0.5, 1e-4);
}

TEST(ContinuousModelTest, RangeConstructor)
{
    // Takes minimum, maximum, tick count and taper name directly, without JSON. Position 1 lands
    // on the maximum of 2000, and 1001 ticks give 1000 steps of 0.001.
    const Model model(30.0f, 2000.0f, 1001, "t50");
    EXPECT_FLOAT_EQ(model.floatForNormalized(1.0), 2000.0f);
    EXPECT_DOUBLE_EQ(model.tickStep(), 0.001);
}

} // namespace
