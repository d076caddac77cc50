// Saving as a user does it: an edited preset saved back into its slot, saved as a new preset into an
// empty slot under a typed name, and a new preset made from the preset bar with its amplifier chosen.
// Each ends with the amplifier holding the result.
#include "support/DumpTree.h"
#include "support/FlowTest.h"
#include "support/Screen.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* family = "kestrin-qz";
// The first factory preset, which the seeded slots are made from, has an overdrive in "stomp".
constexpr const char* stompNode = "stomp";
constexpr const char* driveParameter = "drive";
// The slot number's box in the header bar: red while edited, blue once stored.
const juce::Colour editedColour{0xffd52b1e};
const juce::Colour storedColour{0xff0054de};

std::string nodeUnit(const nlohmann::json& preset, const std::string& nodeId)
{
    const auto node = presetNode(preset, nodeId);
    return node ? node->value("CorvaneId", std::string()) : std::string();
}

class FlowPresetsSaveTest : public FlowTest
{
protected:
    void SetUp() override
    {
        for (int slot = 1; slot <= 4; ++slot)
            seed.setPreset(0, slot, ownPreset(family, 1, "MINE " + std::to_string(slot)));
        // The other slots are as the amplifier leaves them unwritten: empty.
        start({"0x37"});
    }

    // The colour of the header bar's slot number box, probed inside its left edge (clear of the
    // number, which is centred).
    bool slotNumberShows(juce::Colour colour)
    {
        return run->waitForDump(
            [&](const nlohmann::json& dump)
            {
                const auto boxes = findShowing(dump["window"], "PresetNumber");
                if (boxes.empty())
                    return false;
                const auto screen = screenshot(run->folders().root());
                const auto& box = boxes.front();
                return screen.isValid() && pixelNear(screen, box.x + 4, box.centreY(), colour, 12);
            });
    }

    // Opens the header bar's Save menu and chooses its `item`-th entry (Save, Save As).
    void chooseFromSaveMenu(int item)
    {
        click(waitForTitled("Save"));
        ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                     { return !findShowingAnywhere(dump, "PopupMenu").empty(); }))
            << "the Save menu did not open";
        std::vector<std::string> keys(static_cast<std::size_t>(item) + 1, "Down");
        keys.push_back("Return");
        pressKeys(keys);
    }
};

TEST_F(FlowPresetsSaveTest, SaveStoresTheEditInItsSlotAndClearsTheEditedFlag)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(2);
    ASSERT_FALSE(HasFatalFailure());
    const auto before = slotPreset(3);
    typeIntoKnobUntilHeld(stompNode, driveParameter, "8", 0.8);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(slotNumberShows(editedColour)) << "the edited flag";
    EXPECT_TRUE(near(nodeParameter(slotPreset(3), stompNode, driveParameter),
                     nodeParameter(before, stompNode, driveParameter)))
        << "nothing stored before Save";

    chooseFromSaveMenu(0);
    EXPECT_TRUE(waitForDevice(
        [](const nlohmann::json& device)
        {
            const auto stored = nlohmann::json::parse(device["presets"][2].get<std::string>());
            return near(nodeParameter(stored, stompNode, driveParameter), 0.8) &&
                   !device.value("currentEdited", true);
        }))
        << simDevice(run->dump())["presets"][2];
    EXPECT_TRUE(slotNumberShows(storedColour)) << "the edited flag stays";
    const auto device = simDevice(run->dump());
    EXPECT_EQ(device["currentSlot"], 3);
    EXPECT_EQ(slotNames(device).at(2), padded("MINE 3"));
    EXPECT_TRUE(near(nodeParameter(slotPreset(2), stompNode, driveParameter),
                     nodeParameter(before, stompNode, driveParameter)))
        << "another slot took the edit";
    quitEditor();
}

TEST_F(FlowPresetsSaveTest, SaveAsPutsTheEditUnderTheTypedNameIntoAnEmptySlot)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(1);
    ASSERT_FALSE(HasFatalFailure());
    const auto original = simDevice(run->dump())["presets"][1].get<std::string>();
    typeIntoKnobUntilHeld(stompNode, driveParameter, "7", 0.7);
    ASSERT_FALSE(HasFatalFailure());

    chooseFromSaveMenu(1);
    const auto dialog = waitForDialog("SaveAsDialogComponent");
    EXPECT_TRUE(partWithText(dialog, "SAVE AS").has_value());
    typeName(dialog, "HEAVYSETLEAD");
    chooseSlotRow(dialog, 6);
    press(dialog, "Next");
    // An empty slot takes it without the overwrite question.
    EXPECT_TRUE(waitForDevice(
        [](const nlohmann::json& device)
        { return slotNames(device).size() >= 7 && slotNames(device)[6] == "HEAVYSETLEAD    "; }))
        << nlohmann::json(slotNames(simDevice(run->dump()))).dump();
    EXPECT_TRUE(waitForNoDialog());

    const auto device = simDevice(run->dump());
    EXPECT_TRUE(near(nodeParameter(slotPreset(7), stompNode, driveParameter), 0.7));
    EXPECT_EQ(device["currentSlot"], 7);
    EXPECT_FALSE(device.value("currentEdited", true));
    EXPECT_EQ(device["presets"][1].get<std::string>(), original) << "the original slot changed";
    quitEditor();
}

TEST_F(FlowPresetsSaveTest, ANewPresetGoesIntoTheNextEmptySlotWithTheAmplifierChosen)
{
    ASSERT_FALSE(HasFatalFailure());
    click(waitForTitled("New Preset"));
    const auto dialog = waitForDialog("SaveAsDialogComponent");
    EXPECT_TRUE(partWithText(dialog, "NEW PRESET").has_value());
    typeName(dialog, "FRESH");
    // The next empty slot is chosen already.
    press(dialog, "Next");
    EXPECT_TRUE(waitForDevice(
        [](const nlohmann::json& device)
        {
            return slotNames(device).size() >= 5 && slotNames(device)[4] == padded("FRESH") &&
                   device.value("currentSlot", 0) == 5;
        }))
        << nlohmann::json(slotNames(simDevice(run->dump()))).dump();

    // The new preset's amplifier: the chooser tries the next model live, Done keeps it.
    const auto emptyAmp = nodeUnit(catalogEmptyPreset(family), "amp");
    const auto chooser = waitForDialog("ChangeEffectDialogComponent");
    ASSERT_FALSE(HasFailure());
    pressKeys({"Down"});
    std::string tried;
    EXPECT_TRUE(run->waitForDump(
        [&](const nlohmann::json& dump)
        {
            tried = nodeUnit(currentPresetOf(dump), "amp");
            return !tried.empty() && tried != emptyAmp;
        }))
        << "the amplifier never changed from " << emptyAmp;
    press(chooser, "Done");
    EXPECT_TRUE(waitForNoDialog());

    const auto stored = slotPreset(5);
    EXPECT_EQ(stored["info"].value("displayName", std::string()), padded("FRESH"));
    EXPECT_EQ(nodeUnit(stored, "amp"), emptyAmp) << "the slot holds the family's empty preset";
    EXPECT_EQ(nodeUnit(currentPresetOf(run->dump()), "amp"), tried);
    quitEditor();
}

} // namespace
