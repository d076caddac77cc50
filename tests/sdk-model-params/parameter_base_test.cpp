/*
 * Pins down what all parameter models share: formatting one number with a format string from JSON,
 * the defaults of a new model, reading the common keys of an entry, and the class codes. Fault
 * tests start from one complete entry, spoil a copy of it and check which exception the JSON
 * library raises. Reading goes key by key without rollback, so the order of keys decides what a
 * failed read leaves behind.
 */
#include "sevo-sdk/model/ParameterModelBase.h"
#include "sevo-sdk/model/ParameterModelContinuous.h"
#include "sevo-sdk/model/ParameterModelDiscrete.h"
#include "sevo-sdk/model/ParameterModelList.h"
#include "sevo-sdk/model/ParameterModelListBool.h"
#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace
{
using namespace kvex::sevo::model;
using nlohmann::json;

// A number and format with the text expected, and whether the format is refused in favour of "%f".
struct FormatCase
{
    const char* name;
    float value;
    std::string format;
    std::string expected;
    bool fallsBack;
};

class FormatValueTextTest : public testing::TestWithParam<FormatCase>
{
};

TEST_P(FormatValueTextTest, FormatsOneNumber)
{
    const FormatCase& c = GetParam();
    kvex::test::LogCapture log;
    EXPECT_EQ(ParameterModelBase::formatValueText(c.value, c.format), c.expected);
    // A refused format must log exactly one warning and an accepted one none, so a fallback can't
    // pass unnoticed even where the text would look right.
    EXPECT_EQ(log.messages(spdlog::level::warn).size(), c.fallsBack ? 1u : 0u);
}

// For CutAtFifteen, "12345.678" is padded with 11 blanks to 20 characters, and the first 15 are
// those blanks plus "1234". For LongNumberCut, the nearest float to 123456789 is 123456792, whose
// 16 characters lose the last zero. "%%" counts as literal text, so it doesn't break the rule of
// one conversion.
INSTANTIATE_TEST_SUITE_P(
    Cases, FormatValueTextTest,
    testing::Values(FormatCase{"OneDecimal", 3.14159f, "%2.1f", "3.1", false},
                    FormatCase{"NoDecimals", -60.0f, "%0.0f", "-60", false},
                    FormatCase{"Default", 2.5f, "%f", "2.500000", false},
                    FormatCase{"Sign", 3.14159f, "%+3.1f", "+3.1", false},
                    FormatCase{"Exponent", 1500.0f, "%.2e", "1.50e+03", false},
                    FormatCase{"LiteralPercent", 42.0f, "%.0f%%", "42%", false},
                    FormatCase{"LiteralText", 7.0f, "x=%.1f!", "x=7.0!", false},
                    // 20 characters formatted, the first 15 kept
                    FormatCase{"CutAtFifteen", 12345.678f, "%20.3f", "           1234", false},
                    FormatCase{"LongNumberCut", 123456789.0f, "%f", "123456792.00000", false},
                    // Formats that could reach other arguments or memory fall back to "%f".
                    FormatCase{"StringConversion", 2.5f, "%s", "2.500000", true},
                    FormatCase{"WriteCount", 2.5f, "%n", "2.500000", true},
                    FormatCase{"IntegerConversion", 2.5f, "%d", "2.500000", true},
                    FormatCase{"TwoConversions", 2.5f, "%f %f", "2.500000", true},
                    FormatCase{"StarWidth", 2.5f, "%*f", "2.500000", true},
                    FormatCase{"LongDouble", 2.5f, "%Lf", "2.500000", true},
                    FormatCase{"NoConversion", 2.5f, "dB", "2.500000", true},
                    FormatCase{"Empty", 2.5f, "", "2.500000", true},
                    FormatCase{"TrailingPercent", 2.5f, "%.1f%", "2.500000", true},
                    FormatCase{"FloatThenString", 2.5f, "%.1f%s", "2.500000", true}),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

TEST(ParameterModelBaseTest, FreshModelDefaults)
{
    const ParameterModelBase model;
    EXPECT_EQ(model.controlId(), "???");
    EXPECT_EQ(model.displayName(), "???");
    EXPECT_EQ(model.displayType(), "knob");
    EXPECT_EQ(model.controlType(), "");
    EXPECT_EQ(model.units(), "");
    EXPECT_FALSE(model.hasRemap());
    EXPECT_FALSE(model.hasRemapMinimized());
    EXPECT_TRUE(model.isDspUnitParameter());
    EXPECT_FALSE(model.isStandardParameter());
    EXPECT_EQ(model.typeCode(), 4);
    EXPECT_EQ(model.numTicks(), 91);
    EXPECT_EQ(model.normalizedForText("x"), std::nullopt);
}

// Holds every shared key plus min, max and nodeId, to show that a base model accepts keys it
// doesn't take over.
const char* const fullEntry = R"({"controlType":"continuous","controlId":"gain","displayType":"knob",
    "displayName":"Gain","paramGuiObjectNameMaximized":"bigKnob","paramGuiObjectNameMinimized":"smallKnob",
    "units":"dB","min":0,"max":1,"nodeId":"ignored"})";

TEST(ParameterModelBaseTest, ReadsTheSharedKeysOfAnEntry)
{
    ParameterModelBase model(json::parse(fullEntry));
    EXPECT_EQ(model.controlType(), "continuous");
    EXPECT_EQ(model.controlId(), "gain");
    EXPECT_EQ(model.displayName(), "Gain");
    EXPECT_EQ(model.paramGuiObjectNameMaximized(), "bigKnob");
    EXPECT_EQ(model.paramGuiObjectNameMinimized(), "smallKnob");
    EXPECT_EQ(model.units(), "dB");
    EXPECT_EQ(model.nodeId(), ""); // never read from JSON
    // Only the id is written back, so a serialized model is not enough to rebuild the entry.
    json written = json::object();
    model.serialize(written);
    EXPECT_EQ(written.dump(), R"({"controlId":"gain"})");
}

TEST(ParameterModelBaseTest, SerializeAddsToWhatIsThere)
{
    ParameterModelBase model(json::parse(fullEntry));
    json written = {{"zzz", 1}};
    model.serialize(written);
    EXPECT_EQ(written.dump(), R"({"controlId":"gain","zzz":1})");
    // Writing by key needs an object or null; an array makes the JSON library throw.
    json array = json::array();
    EXPECT_THROW(model.serialize(array), json::type_error);
}

// units may be left out, unlike the keys that the fault table removes.
TEST(ParameterModelBaseTest, MissingUnitsGiveEmptyText)
{
    json entry = json::parse(fullEntry);
    entry.erase("units");
    EXPECT_EQ(ParameterModelBase(entry).units(), "");
}

struct EntryFault
{
    const char* name;
    // Edits a freshly parsed entry in place, so rows can't affect one another.
    std::function<void(json&)> spoil;
    bool missing; // key not found (out_of_range), else wrong type (type_error)
};

class EntryFaultTest : public testing::TestWithParam<EntryFault>
{
};

TEST_P(EntryFaultTest, ThrowsTheJsonLibrarysException)
{
    json entry = json::parse(fullEntry);
    GetParam().spoil(entry);
    ParameterModelBase model;
    if (GetParam().missing)
    {
        EXPECT_THROW(model.deserialize(entry), json::out_of_range);
    }
    else
    {
        EXPECT_THROW(model.deserialize(entry), json::type_error);
    }
}

// NotAnObject expects a wrong type and not a missing key, because looking up a name in an array
// fails before any key is searched for.
INSTANTIATE_TEST_SUITE_P(
    Cases, EntryFaultTest,
    testing::Values(EntryFault{"NoDisplayType", [](json& e) { e.erase("displayType"); }, true},
                    EntryFault{"NoControlId", [](json& e) { e.erase("controlId"); }, true},
                    EntryFault{"NoMinimizedLook", [](json& e) { e.erase("paramGuiObjectNameMinimized"); },
                               true},
                    EntryFault{"NumericName", [](json& e) { e["displayName"] = 3; }, false},
                    EntryFault{"NumericUnits", [](json& e) { e["units"] = 3; }, false},
                    EntryFault{"NotAnObject", [](json& e) { e = json::array(); }, false}),
    [](const testing::TestParamInfo<EntryFault>& info) { return info.param.name; });

TEST(ParameterModelBaseTest, FailedReadKeepsWhatWasReadBefore)
{
    json entry = json::parse(fullEntry);
    // controlId is read before displayName, so the id is already "gain" when the exception leaves
    // displayName at its default.
    entry.erase("displayName");
    ParameterModelBase model;
    EXPECT_THROW(model.deserialize(entry), json::out_of_range);
    EXPECT_EQ(model.controlId(), "gain");
    EXPECT_EQ(model.displayName(), "???");
}

struct TypeCodeCase
{
    const char* name;
    // Returns a base pointer, so the code has to come from the virtual call on the real class.
    std::function<std::unique_ptr<ParameterModelBase>()> make;
    int code;
};

class TypeCodeTest : public testing::TestWithParam<TypeCodeCase>
{
};

TEST_P(TypeCodeTest, NamesTheClass)
{
    EXPECT_EQ(GetParam().make()->typeCode(), GetParam().code);
}

// Codes run from 0 to 4 with the base class last; renumbering a class breaks its row.
INSTANTIATE_TEST_SUITE_P(
    Cases, TypeCodeTest,
    testing::Values(TypeCodeCase{"Continuous", [] { return std::make_unique<ParameterModelContinuous>(); },
                                 0},
                    TypeCodeCase{"Discrete", [] { return std::make_unique<ParameterModelDiscrete>(); }, 1},
                    TypeCodeCase{"List", [] { return std::make_unique<ParameterModelList>(); }, 2},
                    TypeCodeCase{"ListBool", [] { return std::make_unique<ParameterModelListBool>(); }, 3},
                    TypeCodeCase{"Base", [] { return std::make_unique<ParameterModelBase>(); }, 4}),
    [](const testing::TestParamInfo<TypeCodeCase>& info) { return info.param.name; });

} // namespace
