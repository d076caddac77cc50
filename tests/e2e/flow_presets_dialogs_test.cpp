// The preset actions behind their dialogs, as a user meets them: clear with its confirmation,
// rename on two lines of eight, duplicate into an empty slot (no question, the copy keeps the name as
// the amplifier stores it) and over a used one (the overwrite question), copy and paste over a slot with the
// overwrite question. Each ends with the amplifier holding the result.
#include "support/FlowTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace kvex::sevo::e2e;

namespace
{

// Works the preset dialogs through key presses and clicks, then reads the simulated amplifier's
// state out of a dump to see what was stored. SetUp seeds the slots before the editor starts; each
// test then loads a row, opens its dialog with a shortcut and answers it. Stored names are polled
// for, since the write ends some time after the button press. Rows count from 0 and slots from 1,
// so row 2 is slot 3 and sits at index 2 of slotNames.
constexpr const char* family = "kestrin-qz";

class FlowPresetsDialogsTest : public FlowTest
{
protected:
    void SetUp() override
    {
        // Each slot is built with its own preset number as well as its own name, so the seeds are
        // not one preset under four names.
        for (int slot = 1; slot <= 4; ++slot)
            seed.setPreset(0, slot, ownPreset(family, slot, "MINE " + std::to_string(slot)));
        seed.fillEmptySlots(0, family);
        // The seed has to be complete by now, as the simulated amplifier starts from it.
        start({"0x37"});
    }

    // Gives the stored preset as its serialised text. Slots start at 1: slot 6 reads index 5, and
    // 0 would wrap to a huge index.
    std::string slotDocument(int slot)
    {
        return simDevice(run->dump())["presets"][static_cast<std::size_t>(slot - 1)].get<std::string>();
    }
};

TEST_F(FlowPresetsDialogsTest, ClearAsksFirstAndEmptiesTheSlot)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(2);
    // A fatal failure inside a helper only leaves the helper, so the test has to stop itself
    // before sending keys to the wrong preset.
    ASSERT_FALSE(HasFatalFailure());
    pressKeys({"ctrl+Delete"});
    const auto dialog = waitForDialog("ClearPresetDialogComponent");
    EXPECT_TRUE(partWithText(dialog, "Are you sure you want to clear this preset?").has_value());
    press(dialog, "Yes");
    EXPECT_TRUE(waitForSlotName(3, padded("EMPTY")));
    EXPECT_TRUE(waitForNoDialog());
    // The neighbour at index 1, slot 2, must be untouched by the clear.
    EXPECT_EQ(slotNames(simDevice(run->dump())).at(1), padded("MINE 2"));
    quitEditor();
}

TEST_F(FlowPresetsDialogsTest, CancellingTheClearKeepsThePreset)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(2);
    ASSERT_FALSE(HasFatalFailure());
    pressKeys({"ctrl+Delete"});
    press(waitForDialog("ClearPresetDialogComponent"), "Cancel");
    EXPECT_TRUE(waitForNoDialog());
    EXPECT_EQ(slotNames(simDevice(run->dump())).at(2), padded("MINE 3"));
    // A counter absent from the dump reads as 0, which here means the same as no clear request
    // sent.
    EXPECT_EQ(simDevice(run->dump())["requests"].value("clearPreset", 0), 0);
    quitEditor();
}

TEST_F(FlowPresetsDialogsTest, RenameTakesTwoLinesOfEight)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(0);
    ASSERT_FALSE(HasFatalFailure());
    pressKeys({"ctrl+r"});
    const auto dialog = waitForDialog("RenameDialogComponent");
    // This is the type's mangled name compared whole, so a class derived from juce::TextEditor
    // would not match.
    const auto fields = findShowing(dialog, [](const nlohmann::json& node)
                                    { return node.value("class", std::string()) == "N4juce10TextEditorE"; });
    ASSERT_EQ(fields.size(), 2u);
    // Line 1 is the field on the left; typed straight on, the letters past its eighth go to line 2.
    const auto left = boxOf(fields[0]).x < boxOf(fields[1]).x ? boxOf(fields[0]) : boxOf(fields[1]);
    click(left);
    pressKeys({"ctrl+a"});
    typeText("HEAVYSETLEAD");
    press(dialog, "Save");
    // Twelve letters split as HEAVYSET and LEAD; four spaces fill the second line, making 16
    // characters.
    EXPECT_TRUE(waitForSlotName(1, "HEAVYSETLEAD    "))
        << nlohmann::json(slotNames(simDevice(run->dump()))).dump();
    EXPECT_TRUE(waitForNoDialog());
    quitEditor();
}

TEST_F(FlowPresetsDialogsTest, DuplicateIntoAnEmptySlotAsksNothing)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(1);
    ASSERT_FALSE(HasFatalFailure());
    // Taken before the dialog opens, so the copy is compared with what slot 2 held beforehand.
    const auto original = slotDocument(2);
    pressKeys({"ctrl+shift+s"});
    const auto dialog = waitForDialog("SaveAsDialogComponent");
    EXPECT_TRUE(partWithText(dialog, "DUPLICATE TO").has_value());
    // Row 5 is slot 6, beyond the four named seeds.
    chooseSlotRow(dialog, 5);
    press(dialog, "Next");
    EXPECT_TRUE(waitForSlotName(6, "MINE 2          "))
        << nlohmann::json(slotNames(simDevice(run->dump()))).dump();
    EXPECT_TRUE(waitForNoDialog());
    // The copy carries the preset's chain.
    EXPECT_EQ(ampParameter(slotDocument(6), "gain"), ampParameter(original, "gain"));
    quitEditor();
}

TEST_F(FlowPresetsDialogsTest, DuplicateOverAUsedSlotAsksBeforeOverwriting)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(1);
    ASSERT_FALSE(HasFatalFailure());
    pressKeys({"ctrl+shift+s"});
    const auto dialog = waitForDialog("SaveAsDialogComponent");
    chooseSlotRow(dialog, 3);
    press(dialog, "Next");
    const auto question = waitForDialog("NewOverwriteDialogComponent");
    EXPECT_TRUE(
        partWithText(question, "An existing preset will be overwritten,\nare you sure you want to continue?")
            .has_value());
    // With the question still open, slot 4 must hold its old preset: nothing is written before the
    // answer.
    EXPECT_EQ(slotNames(simDevice(run->dump())).at(3), padded("MINE 4"));
    press(question, "Yes");
    EXPECT_TRUE(waitForSlotName(4, "MINE 2          "));
    EXPECT_TRUE(waitForNoDialog());
    quitEditor();
}

TEST_F(FlowPresetsDialogsTest, PasteOverASlotAsksBeforeOverwriting)
{
    ASSERT_FALSE(HasFatalFailure());
    loadRow(0);
    ASSERT_FALSE(HasFatalFailure());
    const auto copied = slotDocument(1);
    pressKeys({"ctrl+c"});
    // The paste goes to the loaded preset, so loading row 2 makes slot 3 the target.
    loadRow(2);
    ASSERT_FALSE(HasFatalFailure());
    pressKeys({"ctrl+v"});
    const auto question = waitForDialog("NewOverwriteDialogComponent");
    EXPECT_EQ(slotNames(simDevice(run->dump())).at(2), padded("MINE 3"));
    press(question, "Yes");
    EXPECT_TRUE(waitForSlotName(3, padded("MINE 1")));
    // Name and gain are both compared, so a paste that only renamed the slot would fail if the
    // gains differ.
    EXPECT_EQ(ampParameter(slotDocument(3), "gain"), ampParameter(copied, "gain"));
    EXPECT_TRUE(waitForNoDialog());
    quitEditor();
}

} // namespace
