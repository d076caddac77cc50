/*
 * Checks the integer-valued parameter model from its JSON definition to its display text. Small
 * JSON texts with the same common keys each describe one range. A table pairs such a text with an
 * optional change, a reader and an expected result, and runProbe receives each case. The plain
 * tests after the table cover what takes several calls in order: writing and rereading a value,
 * input that is refused or clamped, and copying.
 */
#include "sevo-sdk/model/ParameterModelDiscrete.h"
#include "support/ProbeCase.h"

#include <gtest/gtest.h>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;
using testsupport::Observed;
using Model = ParameterModelDiscrete;
using Case = testsupport::ProbeCase<Model>;

// Adjacent string literals join into one, so this opens no brace and ends without a comma. Each
// user supplies "{" in front and starts its own part with a comma.
#define KEYS                                                                                                 \
    R"("controlType":"discrete","controlId":"steps","displayType":"knob","displayName":"Steps",)"            \
    R"("paramGuiObjectNameMaximized":"k","paramGuiObjectNameMinimized":"k")"

// 1 to 10 in steps of 1, no format, shown 0 to 100.
const char* const oneToTen =
    "{" KEYS R"(,"min":1,"max":10,"inc":1,"remap":{"min":0,"max":100,"format":"%0.0f"}})";
// Without a "remap" the displayed scale falls back to the range itself; the units show up only in
// the remapped text.
const char* const plain = "{" KEYS R"(,"units":"x","min":1,"max":10,"inc":1})";
const char* const evenSteps = "{" KEYS R"(,"min":0,"max":10,"inc":2})";
const char* const falling = "{" KEYS R"(,"min":10,"max":1,"inc":1})";
const char* const zeroStep = "{" KEYS R"(,"min":0,"max":10,"inc":0})";
// The bounds are cut to 0 and 10, and the JSON true counts as a step of 1.
const char* const fractionalBounds = "{" KEYS R"(,"min":0.9,"max":10.7,"inc":true})";
// A range of one value: its position is 0 / 0, not a number.
const char* const singleValue =
    "{" KEYS R"(,"min":5,"max":5,"inc":1,"remap":{"min":0,"max":100,"format":"%0.0f"}})";
// Only the minimized view has a remap here: 7 sits at 0.7, which becomes -5 + 0.7 * 10 = 2, and
// the format adds the plus sign.
const char* const minimized =
    "{" KEYS R"(,"min":0,"max":10,"inc":1,"remapMinimized":{"min":-5,"max":5,"format":"%+.0f"}})";

// Reader shared by the cases that look at the stored integer after a setter has run.
Observed value(const Model& m)
{
    return double(m.intValue());
}

class DiscreteTest : public testing::TestWithParam<Case>
{
};

TEST_P(DiscreteTest, Probe)
{
    testsupport::runProbe(GetParam());
}

// Over 1 to 10, position 0.5 lies at 1 + 0.5 * 9 = 5.5, which the integer reading cuts to 5 and
// the float reading keeps. A remap goes through the same position: value 6 is 5 / 9 of the way,
// 55.6 on the 0 to 100 scale, and is rounded to 56, even when read as a float. The setters clamp
// to the range, but normalizedForInt does not: 150 on that scale gives 1.5. Without a remap, a
// typed 4 gives 3 / 9.
INSTANTIATE_TEST_SUITE_P(
    Cases, DiscreteTest,
    testing::Values(
        Case{"TicksCountBothEnds", oneToTen, nullptr,
             [](const Model& m) -> Observed { return double(m.numTicks()); }, 11.0},
        Case{"TicksWithStepTwo", evenSteps, nullptr,
             [](const Model& m) -> Observed { return double(m.numTicks()); }, 6.0},
        Case{"TicksFallingRange", falling, nullptr,
             [](const Model& m) -> Observed { return double(m.numTicks()); }, 11.0},
        Case{"TicksZeroStepCountsAsOne", zeroStep, nullptr,
             [](const Model& m) -> Observed { return double(m.numTicks()); }, 12.0},
        Case{"HalfwayIntTruncates", oneToTen, nullptr,
             [](const Model& m) -> Observed { return double(m.intForNormalized(0.5)); }, 5.0},
        Case{"HalfwayFloatNotTruncated", oneToTen, nullptr,
             [](const Model& m) -> Observed { return double{m.floatForNormalized(0.5)}; }, 5.5},
        Case{"SingleValueRangeRemapsToZeroNotToTheIntLimit", singleValue, [](Model& m) { m.setIntValue(5); },
             [](const Model& m) -> Observed { return double(m.remappedValue()); }, 0.0},
        Case{"HalfwaySet", oneToTen, [](Model& m) { m.setNormalized(0.5); }, value, 5.0},
        Case{"KnobClamped", oneToTen, [](Model& m) { m.setNormalized(3.0); }, value, 10.0},
        Case{"RemapRoundsToNearest", oneToTen, [](Model& m) { m.setIntValue(6); },
             [](const Model& m) -> Observed { return double(m.remappedValue()); }, 56.0},
        Case{"RemapText", oneToTen, [](Model& m) { m.setIntValue(6); },
             [](const Model& m) -> Observed { return m.remappedValueText(); }, std::string("56")},
        Case{"RemapFloat", oneToTen, [](Model& m) { m.setIntValue(6); },
             [](const Model& m) -> Observed { return double{m.remappedFloatValue()}; }, 56.0},
        Case{"NormalizedIsLinear", oneToTen, [](Model& m) { m.setIntValue(4); },
             [](const Model& m) -> Observed { return m.normalizedValue(); }, 1.0 / 3.0},
        Case{"NormalizedClamped", oneToTen, nullptr,
             [](const Model& m) -> Observed { return m.normalizedValue(); }, 0.0},
        Case{"TypedRemapNumber", oneToTen, nullptr,
             [](const Model& m) -> Observed { return m.normalizedForFloat(25.0f); }, 0.25},
        Case{"TypedBeyondRemap", oneToTen, nullptr,
             [](const Model& m) -> Observed { return m.normalizedForInt(150); }, 1.5},
        Case{"SetRemapped", oneToTen, [](Model& m) { m.setRemappedValue(50); }, value, 5.0},
        Case{"SetAboveMax", oneToTen, [](Model& m) { m.setIntValue(42); }, value, 10.0},
        Case{"SetBelowMin", oneToTen, [](Model& m) { m.setIntValue(-3); }, value, 1.0},
        Case{"FloatIgnored", oneToTen,
             [](Model& m)
             {
                 // Sets a value other than 7 first, so that a float setter that took effect would
                 // show.
                 m.setIntValue(3);
                 m.setFloatValue(7.0f);
             },
             value, 3.0},
        Case{"DefaultFormat", plain, [](Model& m) { m.setIntValue(3); },
             [](const Model& m) -> Observed { return m.valueText(); }, std::string("3.000000")},
        Case{"NoRemapTextHasUnits", plain, [](Model& m) { m.setIntValue(3); },
             [](const Model& m) -> Observed { return m.remappedValueText(); }, std::string("3.000000 x")},
        Case{"NoRemapTyped", plain, nullptr,
             [](const Model& m) -> Observed { return m.normalizedForFloat(4.0f); }, 1.0 / 3.0},
        Case{"NoRemapSetRemapped", plain, [](Model& m) { m.setRemappedValue(4); }, value, 4.0},
        Case{"KnobText", plain, nullptr, [](const Model& m) -> Observed { return m.textForNormalized(1.0); },
             std::string("10.000000")},
        Case{"BoundsTruncated", fractionalBounds, [](Model& m) { m.setIntValue(100); }, value, 10.0},
        Case{"BoolStep", fractionalBounds, nullptr,
             [](const Model& m) -> Observed { return double(m.inc()); }, 1.0},
        Case{"MinimizedText", minimized, [](Model& m) { m.setIntValue(7); },
             [](const Model& m) -> Observed { return m.remapMinimizedValueText(); }, std::string("+2")},
        Case{"MinimizedSet", minimized, [](Model& m) { m.setRemapMinimizedValue(-5); }, value, 0.0},
        Case{"NoMinimizedText", oneToTen, nullptr,
             [](const Model& m) -> Observed { return m.remapMinimizedValueText(); }, std::string("")}),
    testsupport::probeName<Model>);

TEST(DiscreteModelTest, DefaultRange)
{
    // A default-constructed model already has a usable range, the same as oneToTen but without any
    // JSON.
    const Model model;
    EXPECT_EQ(model.min(), 1);
    EXPECT_EQ(model.max(), 10);
    EXPECT_EQ(model.inc(), 1);
    EXPECT_EQ(model.numTicks(), 11);
}

TEST(DiscreteModelTest, ValueTravelsAsInteger)
{
    Model model(json::parse(oneToTen));
    model.setIntValue(6);
    json parameters = json::object();
    // The value goes into the caller's object under the controlId, as a JSON integer and not as
    // 6.0.
    model.serializeValue(parameters);
    EXPECT_EQ(parameters.dump(), R"({"steps":6})");

    Model reread(json::parse(oneToTen));
    // A fractional number is accepted and cut towards zero, not rounded to 5.
    reread.deserializeValue(json::parse(R"({"steps":4.7})"));
    EXPECT_EQ(reread.intValue(), 4);
    // A document without this controlId leaves the current value alone.
    reread.deserializeValue(json::parse(R"({"other":2})"));
    EXPECT_EQ(reread.intValue(), 4);
    // Text is refused even when it spells a number, and the value from before the call survives
    // the exception.
    EXPECT_THROW(reread.deserializeValue(json::parse(R"({"steps":"2"})")), json::type_error);
    EXPECT_EQ(reread.intValue(), 4);
}

TEST(DiscreteModelTest, ValueBeyondTheIntegerRangeIsClampedNotConverted)
{
    // Preset documents come from the clipboard, files and backups: any number may stand there.
    Model reread(json::parse(oneToTen));
    // 1e30 does not fit an int, and converting such a double directly is undefined behaviour in
    // C++, so the limit has to be applied before the conversion.
    reread.deserializeValue(json::parse(R"({"steps":1e30})"));
    EXPECT_EQ(reread.intValue(), 10);
    reread.deserializeValue(json::parse(R"({"steps":-1e30})"));
    EXPECT_EQ(reread.intValue(), 1);
}

TEST(DiscreteModelTest, EntryWithoutStepFails)
{
    Model model;
    // "inc" has no fallback when a definition is read, although a default-constructed model has a
    // step of 1.
    EXPECT_THROW(model.deserialize(json::parse("{" KEYS R"(,"min":1,"max":10})")), json::out_of_range);
}

TEST(DiscreteModelTest, CopyIsIndependent)
{
    Model source(json::parse(oneToTen));
    source.setIntValue(3);
    Model copy(source);
    copy.setIntValue(9);
    EXPECT_EQ(source.intValue(), 3);
    EXPECT_EQ(copy.numTicks(), 11);
    // (9 - 1) / 9 of 100 is 88.9, rounded to 89, so the copy must have brought the remap along
    // with the range.
    EXPECT_EQ(copy.remappedValue(), 89);
}

} // namespace
