/*
 * Checks how the global settings, a USB gain and a list of preset slots, are read from JSON,
 * written back and edited. One table feeds documents through a read and a write and compares both
 * the held values and the exact text. A second table starts from filled settings and shows what is
 * left in them when a read fails. The remaining tests cover defaults, slot lookup past the end,
 * writing into an existing object and the independence of an editable copy.
 */
#include "sevo-sdk/model/GlobalSettingsModel.h"
#include "sevo-sdk/model/MutableGlobalSettingsModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using kvex::sevo::model::GlobalSettingsModel;
using kvex::sevo::model::MutableGlobalSettingsModel;
using Slots = std::vector<uint64_t>;
// Marks a slot without a preset; the document writes it as 0.
constexpr uint64_t none = GlobalSettingsModel::noSlot;

struct ReadCase
{
    const char* name;
    std::string document;
    float gain;
    Slots slots;
    // The exact text. nlohmann's default object sorts its keys, so qa_slots comes first whatever
    // the input order. The gain is held as a float and written as a double: 3.5 comes back
    // unchanged, but 0.1 comes back as 0.10000000149011612.
    std::string written;
};

class SettingsReadTest : public testing::TestWithParam<ReadCase>
{
};

// Slots count from 0 in memory and from 1 in the document. Reading takes one away and writing adds
// it back, so [1, 5] is held as {0, 4} and written as [1, 5] again.
TEST_P(SettingsReadTest, ReadsAndWritesBack)
{
    const ReadCase& c = GetParam();
    GlobalSettingsModel settings;
    settings.deserialize(nlohmann::json::parse(c.document));
    EXPECT_EQ(settings.usbGain(), c.gain);
    EXPECT_EQ(settings.qaSlots(), c.slots);
    EXPECT_EQ(kvex::toJsonString(settings), c.written);
}

INSTANTIATE_TEST_SUITE_P(Documents, SettingsReadTest,
                         testing::Values(ReadCase{"roundTrip",
                                                  R"({"usb_gain":3.5,"qa_slots":[1,5]})",
                                                  3.5f,
                                                  {0, 4},
                                                  R"({"qa_slots":[1,5],"usb_gain":3.5})"},
                                         ReadCase{"zeroIsNoPreset",
                                                  R"({"usb_gain":0,"qa_slots":[0]})",
                                                  0.0f,
                                                  {none},
                                                  R"({"qa_slots":[0],"usb_gain":0.0})"},
                                         ReadCase{"fractionTruncated",
                                                  R"({"usb_gain":-6,"qa_slots":[2.9,-0.5]})",
                                                  -6.0f,
                                                  {1, none},
                                                  R"({"qa_slots":[2,0],"usb_gain":-6.0})"},
                                         ReadCase{"boolSlotsAndGain",
                                                  R"({"usb_gain":true,"qa_slots":[true,false]})",
                                                  1.0f,
                                                  {0, none},
                                                  R"({"qa_slots":[1,0],"usb_gain":1.0})"},
                                         ReadCase{"negativeAndLargeKept",
                                                  R"({"usb_gain":1.5,"qa_slots":[-3,61,2147483647]})",
                                                  1.5f,
                                                  {static_cast<uint64_t>(-4), 60, 2147483646},
                                                  R"({"qa_slots":[-3,61,2147483647],"usb_gain":1.5})"},
                                         ReadCase{"smallestNumberWraps",
                                                  R"({"usb_gain":1.5,"qa_slots":[-2147483648]})",
                                                  1.5f,
                                                  {2147483647},
                                                  R"({"qa_slots":[-2147483648],"usb_gain":1.5})"},
                                         ReadCase{"hugeFractionClamped",
                                                  R"({"usb_gain":1.5,"qa_slots":[1e300,-1e300]})",
                                                  1.5f,
                                                  {2147483646, 2147483647},
                                                  R"({"qa_slots":[2147483647,-2147483648],"usb_gain":1.5})"},
                                         ReadCase{"floatGainWidened",
                                                  R"({"usb_gain":0.1,"qa_slots":[]})",
                                                  0.1f,
                                                  {},
                                                  R"({"qa_slots":[],"usb_gain":0.10000000149011612})"},
                                         ReadCase{"nullSlotsEmpty",
                                                  R"({"usb_gain":2,"qa_slots":null})",
                                                  2.0f,
                                                  {},
                                                  R"({"qa_slots":[],"usb_gain":2.0})"},
                                         ReadCase{"otherKeysIgnored",
                                                  R"({"usb_gain":2,"qa_slots":[3],"tuner":true})",
                                                  2.0f,
                                                  {2},
                                                  R"({"qa_slots":[3],"usb_gain":2.0})"}),
                         [](const testing::TestParamInfo<ReadCase>& info) { return info.param.name; });

// A settings object that a failed read can be compared with.
GlobalSettingsModel filledSettings()
{
    MutableGlobalSettingsModel settings{GlobalSettingsModel{}};
    settings.setUsbGain(-2.0f);
    // These are zero-based values, so the document shows them as 8, 9 and 10.
    settings.setQASlots({7, 8, 9});
    return settings;
}

struct FailureCase
{
    const char* name;
    std::string document;
    bool typeError; // else a missing key
    // The gain and slots expected after the failed read, which is not rolled back.
    float gainAfter;
    Slots slotsAfter;
};

class SettingsFailureTest : public testing::TestWithParam<FailureCase>
{
};

TEST_P(SettingsFailureTest, FailsWithJsonErrorAfterReadingWhatCameFirst)
{
    const FailureCase& c = GetParam();
    // Starts from values that differ from the defaults, so a field left alone can be told from one
    // that was reset.
    GlobalSettingsModel settings = filledSettings();
    const auto document = nlohmann::json::parse(c.document);
    if (c.typeError)
    {
        EXPECT_THROW(settings.deserialize(document), nlohmann::json::type_error);
    }
    else
    {
        EXPECT_THROW(settings.deserialize(document), nlohmann::json::out_of_range);
    }
    EXPECT_EQ(settings.usbGain(), c.gainAfter);
    EXPECT_EQ(settings.qaSlots(), c.slotsAfter);
}

// The gain is read first, so a bad gain leaves both fields as they were. Once it is stored, the
// old slots are dropped even if the qa_slots key is missing. Slots are then added one at a time:
// [2, "3", 4] stops at the text and leaves {1}. A null list counts as empty in the reading cases
// above, but a null element inside the list is a type error, and so is an object in place of the
// list.
INSTANTIATE_TEST_SUITE_P(
    Documents, SettingsFailureTest,
    testing::Values(FailureCase{"gainMissing", R"({"qa_slots":[1]})", false, -2.0f, {7, 8, 9}},
                    FailureCase{"gainText", R"({"usb_gain":"3","qa_slots":[1]})", true, -2.0f, {7, 8, 9}},
                    FailureCase{"gainNull", R"({"usb_gain":null,"qa_slots":[1]})", true, -2.0f, {7, 8, 9}},
                    FailureCase{"slotsMissing", R"({"usb_gain":4})", false, 4.0f, {}},
                    FailureCase{"slotsNotArray", R"({"usb_gain":4,"qa_slots":{"a":1}})", true, 4.0f, {}},
                    FailureCase{"slotText", R"({"usb_gain":4,"qa_slots":[2,"3",4]})", true, 4.0f, {1}},
                    FailureCase{"slotNull", R"({"usb_gain":4,"qa_slots":[null]})", true, 4.0f, {}}),
    [](const testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

TEST(GlobalSettingsModelTest, DefaultWritesZeroGainAndNoSlots)
{
    EXPECT_EQ(kvex::toJsonString(GlobalSettingsModel{}), R"({"qa_slots":[],"usb_gain":0.0})");
}

// An index past the end gives the same answer as a slot stored without a preset, so callers need
// no size check but cannot tell the two apart.
TEST(GlobalSettingsModelTest, SlotBeyondListIsNoPreset)
{
    GlobalSettingsModel settings;
    settings.deserialize(nlohmann::json::parse(R"({"usb_gain":0,"qa_slots":[1,0]})"));
    EXPECT_EQ(settings.qaSlot(0), 0u);
    EXPECT_EQ(settings.qaSlot(1), none);
    EXPECT_EQ(settings.qaSlot(2), none);
    EXPECT_EQ(settings.qaSlot(5), none);
}

// serialize adds its two keys to the object it is given and leaves the family key in place.
TEST(GlobalSettingsModelTest, WritingAddsToExistingObject)
{
    nlohmann::json json = {{"family", "dovra-qz"}};
    filledSettings().serialize(json);
    EXPECT_EQ(json.dump(), R"({"family":"dovra-qz","qa_slots":[8,9,10],"usb_gain":-2.0})");
}

TEST(MutableGlobalSettingsModelTest, CopiesThenChangesOnlyItself)
{
    const GlobalSettingsModel source = filledSettings();
    MutableGlobalSettingsModel editable(source);
    EXPECT_EQ(editable.usbGain(), -2.0f);
    EXPECT_EQ(editable.qaSlots(), (Slots{7, 8, 9}));

    editable.setUsbGain(6.25f);
    // Setting replaces the whole list, here three slots by two. The marker is written as 0 and 59
    // as 60.
    editable.setQASlots({none, 59});
    EXPECT_EQ(kvex::toJsonString(editable), R"({"qa_slots":[0,60],"usb_gain":6.25})");
    // The source keeps its gain and slots, so the editable model holds its own values and not a
    // view of the source.
    EXPECT_EQ(source.usbGain(), -2.0f);
    EXPECT_EQ(source.qaSlots(), (Slots{7, 8, 9}));
}

} // namespace
