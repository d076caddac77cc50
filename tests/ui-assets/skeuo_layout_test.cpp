// The look records: merge reading, conversions and the choice of a knob arrangement.
#include "application/assets/module_layout/SkeuoLayout.h"
#include "common/LogRecords.h"

#include <gtest/gtest.h>

namespace
{
using kvex::sevo::ui::DetailAlignment;
using kvex::sevo::ui::ItemLayout;
using kvex::sevo::ui::Knobs;
using kvex::sevo::ui::KnobSize;
using kvex::sevo::ui::LabelPosition;
using kvex::sevo::ui::SkeuoLayout;
using nlohmann::json;

// Starts with both limits at -1, meaning open, and merges the JSON over them. A key that is absent
// therefore stays unlimited, which the cases below rely on.
std::shared_ptr<ItemLayout> itemLayout(const json& value)
{
    auto layout = std::make_shared<ItemLayout>(-1, -1);
    layout->deserialize(value);
    return layout;
}

// One call of layoutForKnobCount: the arrangements on offer, in order, the number of knobs to
// place, and which arrangement must come back.
struct ChoiceCase
{
    const char* name;
    std::vector<json> layouts;
    std::uint64_t count;
    int chosen; // index into layouts, -1 for the one-row fallback
};

class KnobArrangement : public ::testing::TestWithParam<ChoiceCase>
{
};

// Arrangements are tried in list order and the first whose capacity is open or at least the count
// wins, even when a later one would fit more closely. When none fits, the result is still not
// null: it is a single open row, and a warning is logged.
TEST_P(KnobArrangement, TakesTheFirstThatHoldsTheCount)
{
    const auto& param = GetParam();
    SkeuoLayout look;
    for (const auto& value : param.layouts)
    {
        look.knobLayouts.push_back(itemLayout(value));
    }
    // Capture starts before the call so that its warning is seen, and covers this one choice.
    testsupport::LogCapture log;
    const auto chosen = look.layoutForKnobCount(param.count);
    ASSERT_NE(chosen, nullptr);
    if (param.chosen >= 0)
    {
        // Compares shared pointers, so the look's own arrangement must be returned and not an
        // equal copy.
        EXPECT_EQ(chosen, look.knobLayouts[static_cast<std::size_t>(param.chosen)]);
        EXPECT_EQ(log.count(spdlog::level::warn), 0u);
    }
    else
    {
        // One row with max -1 holds any number of knobs, so the fallback never drops one.
        EXPECT_EQ(chosen->rows(), 1);
        EXPECT_EQ(chosen->max(), -1);
        EXPECT_EQ(log.count("no layout for " + std::to_string(param.count) + " items found, returning 1 row"),
                  1u);
    }
}

// Capacities are 1 * 3 = 3, then 2 * 2 = 4, then unlimited, because the last entry gives no rows.
// Counts of 3, 4 and 5 thus select index 0, 1 and 2 in turn.
const std::vector<json> threeTwoAndThreePerRow{json{{"rows", 1}, {"max", 3}}, json{{"rows", 2}, {"max", 2}},
                                               json{{"max", 3}}};

// Zero knobs fit the first entry, whose capacity is 1. Rows of -2 mean open, not a product of -6,
// so 50 knobs fit. Rows of 2.9 and a max of 1.5 are cut to 2 and 1, a capacity of 2 that just
// holds the 2 knobs asked for.
INSTANTIATE_TEST_SUITE_P(
    Cases, KnobArrangement,
    ::testing::Values(ChoiceCase{"EmptyObjectIsUnlimited", {json::object()}, 1000, 0},
                      ChoiceCase{"TwoByTwoPassedOverForFive", {json{{"rows", 2}, {"max", 2}}}, 5, -1},
                      ChoiceCase{"NoLayoutsAtAll", {}, 1, -1},
                      ChoiceCase{"ZeroTakesTheFirst", {json{{"rows", 1}, {"max", 1}}, json::object()}, 0, 0},
                      ChoiceCase{"ThreeInOneRow", threeTwoAndThreePerRow, 3, 0},
                      ChoiceCase{"FourTwoAndTwo", threeTwoAndThreePerRow, 4, 1},
                      ChoiceCase{"FiveThreePerRow", threeTwoAndThreePerRow, 5, 2},
                      ChoiceCase{"NegativeCapacityIsUnlimited", {json{{"rows", -2}, {"max", 3}}}, 50, 0},
                      ChoiceCase{"FloatsTruncate", {json{{"rows", 2.9}, {"max", 1.5}}}, 2, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// Capacity is rows times max, and -1 as soon as one of them is open; multiplying without that
// check would turn -1 and 3 into -3.
TEST(ItemLayout, CapacityIsUnlimitedWhenEitherIsOpen)
{
    EXPECT_EQ(ItemLayout(-1, 3).capacity(), -1);
    EXPECT_EQ(ItemLayout(2, -1).capacity(), -1);
    EXPECT_EQ(ItemLayout(2, 3).capacity(), 6);
    // A boolean counts as a number here: true gives 1 row, so 1 * 4 = 4.
    EXPECT_EQ(itemLayout(json{{"rows", true}, {"max", 4}})->capacity(), 4);
}

// A JSON object read into fresh Knobs, with a check of the field it should have changed.
struct KnobsCase
{
    const char* name;
    json value;
    std::function<void(const Knobs&)> check;
};

class KnobsReading : public ::testing::TestWithParam<KnobsCase>
{
};

// Each case starts from default Knobs, so values from one case cannot leak into the next.
TEST_P(KnobsReading, Converts)
{
    Knobs knobs;
    knobs.deserialize(GetParam().value);
    GetParam().check(knobs);
}

INSTANTIATE_TEST_SUITE_P(Cases, KnobsReading,
                         ::testing::Values(KnobsCase{"SizeNumberTwoIsMedium", json{{"size", 2}},
                                                     [](const Knobs& k)
                                                     {
                                                         // A number is accepted for size without a type
                                                         // error, unlike the number given for detailAlignment
                                                         // in the wrong-type test below.
                                                         EXPECT_EQ(k.size, KnobSize::medium);
                                                     }},
                                           KnobsCase{"SizeLarge", json{{"size", "large"}},
                                                     [](const Knobs& k)
                                                     {
                                                         EXPECT_EQ(k.size, KnobSize::large);
                                                     }},
                                           KnobsCase{"SizeSmall", json{{"size", "small"}},
                                                     [](const Knobs& k)
                                                     {
                                                         EXPECT_EQ(k.size, KnobSize::small);
                                                     }},
                                           KnobsCase{"SizeOtherText", json{{"size", "huge"}},
                                                     [](const Knobs& k)
                                                     {
                                                         // Unknown text falls back to medium instead of
                                                         // throwing, so a misspelt size does not stop a look
                                                         // from loading.
                                                         EXPECT_EQ(k.size, KnobSize::medium);
                                                     }},
                                           KnobsCase{"LabelLeftIsBottom", json{{"labelPosition", "left"}},
                                                     [](const Knobs& k)
                                                     {
                                                         // A position that is not recognised, here "left",
                                                         // becomes bottom.
                                                         EXPECT_EQ(k.labelPosition, LabelPosition::bottom);
                                                     }},
                                           KnobsCase{"LabelTop", json{{"labelPosition", "top"}},
                                                     [](const Knobs& k)
                                                     {
                                                         EXPECT_EQ(k.labelPosition, LabelPosition::top);
                                                     }},
                                           KnobsCase{"HashColourIsOpaque", json{{"labelColor", "#000000"}},
                                                     [](const Knobs& k)
                                                     {
                                                         // The leading # is skipped, and six digits carry no
                                                         // alpha, so the colour gets ff as its alpha.
                                                         EXPECT_EQ(k.labelColor.getARGB(), 0xff000000u);
                                                     }},
                                           KnobsCase{"SixDigitsAreOpaque", json{{"labelColor", "000000"}},
                                                     [](const Knobs& k)
                                                     {
                                                         EXPECT_EQ(k.labelColor.getARGB(), 0xff000000u);
                                                     }},
                                           KnobsCase{"EightDigitsKeepAlpha", json{{"labelColor", "80000000"}},
                                                     [](const Knobs& k)
                                                     {
                                                         // With eight digits the first two are the alpha, so
                                                         // 80 stays and the colour is half transparent.
                                                         EXPECT_EQ(k.labelColor.getARGB(), 0x80000000u);
                                                     }},
                                           KnobsCase{"OtherCharactersSkippedLastEightKept",
                                                     json{{"labelColor", "0x12-34-56-78-9A"}},
                                                     [](const Knobs& k)
                                                     {
                                                         // Skipping x and the dashes leaves the eleven digits
                                                         // 0123456789A; the last eight, 3456789A, form the
                                                         // colour, with 34 as its alpha.
                                                         EXPECT_EQ(k.labelColor.getARGB(), 0x3456789au);
                                                     }},
                                           KnobsCase{"InsetTruncates", json{{"labelInset", 7.9}},
                                                     [](const Knobs& k)
                                                     {
                                                         // Conversion to int cuts the fraction off: 7.9 gives
                                                         // 7, not 8.
                                                         EXPECT_EQ(k.labelInset, 7);
                                                     }},
                                           KnobsCase{"NumbersTakeBooleans",
                                                     json{{"spacing", true}, {"x", false}},
                                                     [](const Knobs& k)
                                                     {
                                                         EXPECT_EQ(k.spacing, 1.0f);
                                                         EXPECT_EQ(k.x, 0.0f);
                                                     }}),
                         [](const auto& test) { return std::string(test.param.name); });

// Unknown text falls back to a default, but a value of the wrong JSON type throws. Numbers accept
// booleans, yet a boolean does not accept the number 1, and a colour has to be text.
TEST(SkeuoLayoutReading, WrongTypesThrowTheLibrarysTypeError)
{
    const std::vector<json> values{json{{"detailAlignment", 1}}, json{{"background", 3}},
                                   json{{"isCorvane", 1}}, json{{"knobs", {{"spacing", "wide"}}}},
                                   json{{"knobs", {{"labelColor", 0xffffff}}}}};
    for (const auto& value : values)
    {
        // A fresh look for each value, since a read that throws may have stopped part way.
        SkeuoLayout look;
        EXPECT_THROW(look.deserialize(value), json::type_error) << value;
    }
}

// Reads two objects one after the other into the same look. The second one changes only the keys
// it names, also inside nested objects, so a look can be layered over a base without repeating it.
TEST(SkeuoLayoutReading, NestedObjectsMergeKeyByKey)
{
    SkeuoLayout look;
    look.deserialize(json::parse(R"({"background": "b", "detailAlignment": "left",
        "knobs": {"type": "pointer", "size": "small", "spacing": 4, "legend": "dots"},
        "indicator": {"type": "jewel", "x": 3, "y": 4}})"));
    look.deserialize(json::parse(R"({"knobs": {"legend": "ticks"}, "indicator": {"y": 9}, "thumbnail": "t",
        "unknown": 1, "banner": {"type": "name", "width": 5.5}})"));
    EXPECT_EQ(look.background, "b");
    EXPECT_EQ(look.thumbnail, "t");
    EXPECT_EQ(look.detailAlignment, DetailAlignment::left);
    // The second read gave knobs only a legend, so type, size and spacing must survive from the
    // first.
    EXPECT_EQ(look.knobs.type, "pointer");
    EXPECT_EQ(look.knobs.size, KnobSize::small);
    EXPECT_EQ(look.knobs.spacing, 4.0f);
    EXPECT_EQ(look.knobs.legend, "ticks");
    EXPECT_EQ(look.indicator.type, "jewel");
    // x stays 3 from the first read, while y is replaced by 9.
    EXPECT_EQ(look.indicator.position(), juce::Point<float>(3.0f, 9.0f));
    // Only width was given for the banner, so x, y and height keep their default of 0.
    EXPECT_EQ(look.banner.bounds(), juce::Rectangle<float>(0.0f, 0.0f, 5.5f, 0.0f));
    // A value that is not an object is accepted without throwing.
    look.deserialize(json::array());
    look.deserialize(json{{"detailAlignment", "middle"}});
    // Unknown alignment text sets center; it does not keep the earlier left.
    EXPECT_EQ(look.detailAlignment, DetailAlignment::center);
}

// Enumerations are written as the words that reading accepts. Writing again into the same object
// replaces the earlier values.
TEST(SkeuoLayoutWriting, KnobsWriteTheirKeysAndALookWritesNone)
{
    Knobs knobs;
    knobs.type = "fluted";
    knobs.labelColor = juce::Colour(0x0000ff00);
    json written = json::object();
    knobs.serialize(written);
    EXPECT_EQ(written.at("size"), "medium");
    EXPECT_EQ(written.at("labelPosition"), "bottom");
    // The colour is written as hex without leading zeros, so 0x0000ff00 becomes "ff00".
    EXPECT_EQ(written.at("labelColor"), "ff00");
    EXPECT_EQ(written.at("type"), "fluted");
    EXPECT_TRUE(written.at("showInSignalChain").get<bool>());
    knobs.size = KnobSize::large;
    knobs.serialize(written);
    EXPECT_EQ(written.at("size"), "large");

    json look = json::object();
    SkeuoLayout().serialize(look);
    // A look adds no keys of its own when written, so the object passed in stays empty.
    EXPECT_TRUE(look.empty());
}

} // namespace
