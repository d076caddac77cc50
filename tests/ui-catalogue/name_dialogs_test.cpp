/*
 * Checks the dialogs that ask for a name, a slot or a confirmation, built directly on made-up
 * presets with no device involved. Tests build a dialog, change it through its editors or its list
 * model, then read back the confirm button, the selected slot, the labels or the bounds. How a
 * dialog ends is tested through resultOf, which shows it, sends one key and returns the code it
 * ended with. Slots count from zero throughout, and -1 means that none is selected.
 */
#include "support/ShownDialog.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/dialogs/AmpPresetSelectDialog.h"
#include "application/ui/dialogs/BackupDialogComponent.h"
#include "application/ui/dialogs/ClearPresetDialogComponent.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/dialogs/NewOverwriteDialogComponent.h"
#include "application/ui/dialogs/RenameDialogComponent.h"
#include "application/ui/dialogs/SaveAsDialogComponent.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Palette.h"

#include "sevo-sdk/model/PresetNameQZ.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
const juce::KeyPress escape(juce::KeyPress::escapeKey);
const juce::KeyPress returnKey(juce::KeyPress::returnKey);

class NameDialogs : public testing::Test
{
protected:
    // The numbers in empty are zero-based slots while the names count from one: bank(8, {3}) makes
    // PRESET 1 to PRESET 8 and flags PRESET 4 as empty. A count of 0 gives an empty vector, and a
    // number at or past count matches nothing.
    std::vector<std::shared_ptr<PresetListItemObject>> bank(int count, std::vector<int> empty = {})
    {
        std::vector<std::shared_ptr<PresetListItemObject>> items;
        for (int slot = 0; slot < count; ++slot)
        {
            const bool isEmpty = std::find(empty.begin(), empty.end(), slot) != empty.end();
            items.push_back(std::make_shared<PresetListItemObject>("PRESET " + std::to_string(slot + 1),
                                                                   isEmpty, assets));
        }
        return items;
    }

    std::shared_ptr<const interface::PresetName> name(const std::string& display)
    {
        return interface::PresetNameQZ::fromDisplayName(display);
    }

    // Types into an editor as the user would: the change reaches the listeners.
    static void type(juce::TextEditor& editor, const juce::String& text)
    {
        // JUCE posts the text change to an editor's listeners as a message, hence the pump before
        // returning: without it a caller would still see the confirm button in the state for the
        // old text.
        editor.setText(text, true);
        test::pumpPending();
    }

    // Shows the dialog for the length of one key press. The -1 covers both a key nobody took and a
    // dialog that stayed open, so the result is dereferenced only once the dialog has ended.
    static int resultOf(const std::shared_ptr<DialogComponent>& dialog, const juce::KeyPress& key)
    {
        test::ShownDialog shown(dialog);
        if (!shown.press(key) || !shown.ended())
            return -1;
        return *shown.result;
    }

    AssetCatalog assets;
};

TEST_F(NameDialogs, EscapeGivesHundredAndReturnHundredOneInAllThree)
{
    // Builders rather than finished dialogs, because a key ends the dialog it is sent to: Escape
    // and Return each need a fresh one.
    const std::vector<std::pair<const char*, std::function<std::shared_ptr<DialogComponent>()>>> builders{
        {"rename",
         [&]
         {
             return std::make_shared<RenameDialogComponent>(name("CLEAN"));
         }},
        {"save as",
         [&]
         {
             return std::make_shared<SaveAsDialogComponent>(name("CLEAN"), assets, 2, bank(6), "SAVE AS");
         }},
        {"overwrite",
         []
         {
             return std::make_shared<NewOverwriteDialogComponent>("SAVE AS");
         }},
    };
    for (const auto& [what, build] : builders)
    {
        EXPECT_EQ(resultOf(build(), escape), DialogResult::secondary) << what;
        EXPECT_EQ(resultOf(build(), returnKey), DialogResult::confirm) << what;
    }
}

TEST_F(NameDialogs, RenameSaveFollowsTheNameFromTheStart)
{
    // The button has to be right straight after construction, before any edit has had a chance to
    // update it.
    for (const auto& [display, enabled] :
         std::vector<std::pair<std::string, bool>>{{"CLEAN", true}, {"", false}})
    {
        RenameDialogComponent dialog(name(display));
        EXPECT_EQ(dialog.getConfirmButton().isEnabled(), enabled) << "'" << display << "'";
        EXPECT_EQ(dialog.getTitleLabel().getText(), "RENAME");
        // 412 - 36 is 376, so the field runs from 18 to 394 and leaves 18 free on the right of a
        // 412 wide dialog.
        EXPECT_EQ(dialog.getNameField().getBounds(), juce::Rectangle<int>(18, 96, 412 - 36, 106));
    }
    RenameDialogComponent dialog(name("CLEAN"));
    auto& field = dialog.getNameField();
    // Both lines are cleared because text in either one is enough to keep the confirm button
    // enabled.
    type(field.getLine1Editor(), "");
    type(field.getLine2Editor(), "");
    EXPECT_FALSE(dialog.getConfirmButton().isEnabled()) << "both lines cleared";
    type(field.getLine2Editor(), "X");
    EXPECT_TRUE(dialog.getConfirmButton().isEnabled()) << "one character in either line";
    // Searches for the character instead of comparing the whole name, so the check does not depend
    // on how the two lines are joined.
    EXPECT_NE(dialog.getName().find('X'), std::string::npos);
}

TEST_F(NameDialogs, SaveAsNeedsANameAndASlot)
{
    struct Case
    {
        const char* what;
        interface::AmpIndex index;
        int rows;
        interface::AmpIndex slot;
        bool enabled;
    };
    // An index of 3 in eight rows is taken over as the selection, and -1 stays without one. In the
    // last case index 0 names a row that does not exist in a bank of none, so the slot has to come
    // out as -1.
    for (const auto& c : std::vector<Case>{{"preselected", 3, 8, 3, true},
                                           {"no empty slot, no selection", -1, 8, -1, false},
                                           {"empty bank", 0, 0, -1, false}})
    {
        SaveAsDialogComponent dialog(name("CLEAN"), assets, c.index, bank(c.rows, {3}), "DUPLICATE TO");
        EXPECT_EQ(dialog.getSelectedSlot(), c.slot) << c.what;
        EXPECT_EQ(dialog.getModel().getNumRows(), c.rows) << c.what;
        EXPECT_EQ(dialog.getList().getNumSelectedRows(), c.slot >= 0 ? 1 : 0) << c.what;
        EXPECT_EQ(dialog.getConfirmButton().isEnabled(), c.enabled) << c.what;
        // Slot 3 is the one that bank() flags as empty, so of these cases just the preselected one
        // reports an empty slot.
        EXPECT_EQ(dialog.isSelectedSlotEmpty(), c.slot == 3) << c.what;
    }

    SaveAsDialogComponent dialog(name("CLEAN"), assets, -1, bank(8, {3}), "SAVE AS");
    // Row 5 is an occupied slot. It enables the button all the same: being empty is reported
    // separately and is no condition for saving.
    dialog.getModel().select(5, true);
    EXPECT_TRUE(dialog.getConfirmButton().isEnabled()) << "a row chosen";
    EXPECT_FALSE(dialog.isSelectedSlotEmpty());
    type(dialog.getNameField().getLine1Editor(), "");
    type(dialog.getNameField().getLine2Editor(), "");
    EXPECT_FALSE(dialog.getConfirmButton().isEnabled()) << "the name cleared";
    type(dialog.getNameField().getLine1Editor(), "A");
    EXPECT_TRUE(dialog.getConfirmButton().isEnabled());
    // The name is still "A" at this point, so the missing slot alone has to disable the button.
    dialog.getModel().setSelection({});
    EXPECT_FALSE(dialog.getConfirmButton().isEnabled()) << "the selection gone";
    EXPECT_EQ(dialog.getSelectedSlot(), -1);
}

TEST_F(NameDialogs, SaveAsKeepsItsOwnCopyOfTheBank)
{
    auto items = bank(4);
    SaveAsDialogComponent dialog(name("CLEAN"), assets, 1, items, "NEW PRESET");
    // Empties the caller's vector after construction. A dialog that merely referred to it would
    // now show no rows instead of four.
    items.clear();
    EXPECT_EQ(dialog.getModel().items.size(), 4u);
    // The height 703 - 341 is 362, so the list ends at 602, which leaves 101 below it in a dialog
    // 703 high.
    EXPECT_EQ(dialog.getList().getBounds(), juce::Rectangle<int>(18, 240, 448 - 36, 703 - 341));
    EXPECT_EQ(dialog.getList().getRowHeight(), 44);
    EXPECT_EQ(dialog.getCaptionLabel().getText(), "Select an amp slot");
    EXPECT_EQ(dialog.getCaptionLabel().getBounds(), juce::Rectangle<int>(18, 214, 340, 20));
}

TEST_F(NameDialogs, OverwriteQuestionSitsInTheMiddleAndAnEmptyTitleStillDrawsTheBand)
{
    NewOverwriteDialogComponent dialog("");
    dialog.setSize(448, 300);
    // Half of the height 300 is 150, and a label 42 high starts 21 above that, at 129.
    EXPECT_EQ(dialog.getMessageLabel().getBounds(), juce::Rectangle<int>(0, 150 - 21, 448, 42));
    // A JUCE property that was never set reads as a void var, which converts to false, so this
    // also fails if the dialog does not set the property at all.
    EXPECT_TRUE(static_cast<bool>(dialog.getProperties()["hasHeader"]));
    EXPECT_TRUE(static_cast<bool>(dialog.getProperties()["hasHeaderRounded"]));
    EXPECT_EQ(dialog.getMessageLabel().findColour(juce::Label::textColourId), Palette::dialogText);
    dialog.setQuestion("Some existing presets will be overwritten,\nare you sure you want to continue?");
    EXPECT_EQ(dialog.getMessageLabel().getText(),
              "Some existing presets will be overwritten,\nare you sure you want to continue?");
}

TEST_F(NameDialogs, PresetSelectOpensOnTheAssignedSlot)
{
    auto dialog = std::make_shared<AmpPresetSelectDialog>(assets, 42, bank(60), "BANK 11: C");
    EXPECT_EQ(dialog->getTitleLabel().getText(), "BANK 11: C");
    EXPECT_EQ(dialog->getSelectedSlot(), 42);
    const auto visible = dialog->getList().getViewport()->getViewArea();
    // Row 42 at 44 a row covers 1848 to 1892. The rectangle is just 1 wide, so the check is about
    // the vertical scroll position and not the row's width.
    EXPECT_TRUE(visible.contains(juce::Rectangle<int>(0, 42 * 44, 1, 44))) << "scrolled into view";
    EXPECT_EQ(dialog->getPromptLabel().getText(), "Select a preset");
    EXPECT_EQ(resultOf(dialog, escape), DialogResult::secondary);

    // The first dialog has already ended through Escape, so Return gets a new one.
    auto chosen = std::make_shared<AmpPresetSelectDialog>(assets, 42, bank(60), "BANK 11: C");
    EXPECT_EQ(resultOf(chosen, returnKey), DialogResult::confirm);
    // The shared pointer held here keeps the dialog alive after resultOf has returned, and its
    // selection must still be readable then.
    EXPECT_EQ(chosen->getSelectedSlot(), 42) << "read in the callback";
    chosen->getModel().select(7, true);
    EXPECT_EQ(chosen->getSelectedSlot(), 7);
}

TEST_F(NameDialogs, PresetSelectSavesOnlyASelectedSlot)
{
    AmpPresetSelectDialog dialog(assets, -1, bank(8), "BANK 1: A");
    // Without an assigned slot nothing is preselected, not even row 0, so Return cannot pick a
    // preset the user never chose.
    EXPECT_EQ(dialog.getSelectedSlot(), -1);
    EXPECT_FALSE(dialog.getConfirmButton().isEnabled());
    dialog.getModel().select(2, true);
    EXPECT_TRUE(dialog.getConfirmButton().isEnabled());
}

TEST_F(NameDialogs, BackupNameOpensWithTheTimeAndSaveFollowsTheText)
{
    const std::time_t before = std::time(nullptr);
    const std::string stamp = DialogFactory::nowTimestamp();
    std::tm parsed{};
    // The stamp uses a twelve-hour clock, so 15:04:05 has to read 03:04:05 PM. strptime returns
    // null on a mismatch, and the assertion stops the test before the half-filled fields are used.
    ASSERT_NE(strptime(stamp.c_str(), "%Y-%m-%d %I:%M:%S %p", &parsed), nullptr) << stamp;
    // -1 lets mktime work out whether daylight saving applies. The zero from the initialiser would
    // claim that it does not, and could shift the result by an hour in summer.
    parsed.tm_isdst = -1;
    const std::time_t when = std::mktime(&parsed);
    // The stamp holds whole seconds only. The margin of one second on either side keeps rounding
    // from failing the test.
    EXPECT_GE(when, before - 1);
    EXPECT_LE(when, std::time(nullptr) + 1);

    BackupDialogComponent dialog;
    dialog.setName(stamp);
    EXPECT_EQ(dialog.getBackupName(), stamp);
    EXPECT_TRUE(dialog.getConfirmButton().isEnabled());
    EXPECT_EQ(dialog.getTitleLabel().getText(), "CREATE A BACKUP");

    auto& field = dialog.getNameField();
    type(field, "");
    EXPECT_FALSE(dialog.getConfirmButton().isEnabled());
    // The text is not trimmed: a single space counts as a name and is returned unchanged.
    type(field, " ");
    EXPECT_TRUE(dialog.getConfirmButton().isEnabled()) << "spaces count";
    EXPECT_EQ(dialog.getBackupName(), " ");

    type(field, "");
    // JUCE applies an editor's input filter in insertTextAtCaret but not in setText, so the length
    // limit is tried by inserting instead of through type().
    field.insertTextAtCaret(juce::String::repeatedString("a", 100));
    field.insertTextAtCaret("b");
    EXPECT_EQ(field.getTotalNumChars(), 100) << "the 101st character is refused";
    EXPECT_EQ(dialog.getBackupName(), std::string(100, 'a'));
}

TEST_F(NameDialogs, ClearTitleNumbersTheSlotFromOne)
{
    struct Case
    {
        interface::AmpIndex slot;
        std::string name;
        std::string title;
    };
    // The number is the slot plus one, padded to two digits, and the name is put in capitals: slot
    // 6 with "Lead" gives "07 LEAD". Slot 59 gives 60, and a name without letters stays as it is.
    for (const auto& c :
         std::vector<Case>{{0, "name", "01 NAME"}, {6, "Lead", "07 LEAD"}, {59, "...", "60 ..."}})
    {
        auto dialog = std::make_shared<ClearPresetDialogComponent>(c.slot, c.name);
        EXPECT_EQ(dialog->getTitleLabel().getText().toStdString(), c.title);
        // Passes both for a property set to false and for one never set, since a void var converts
        // to false.
        EXPECT_FALSE(static_cast<bool>(dialog->getProperties()["hasHeaderRounded"]));
        EXPECT_EQ(dialog->getMessageLabel().getBounds(), juce::Rectangle<int>(0, 130 - 21, 412, 42));
    }
    EXPECT_EQ(resultOf(std::make_shared<ClearPresetDialogComponent>(3, "x"), escape),
              DialogResult::secondary);
    EXPECT_EQ(resultOf(std::make_shared<ClearPresetDialogComponent>(3, "x"), returnKey),
              DialogResult::confirm);
}

TEST_F(NameDialogs, SaveAsLooksAsDrawn)
{
    // A name and a slot are both given, so the confirm button is enabled when the dialog is
    // painted.
    SaveAsDialogComponent dialog(name("CLEAN"), assets, 2, bank(12, {5}), "SAVE AS");
    const auto picture = test::paintToImage(dialog);
    // Written for looking at by eye; the check below reads the picture in memory and not this
    // file.
    test::savePng(picture, juce::File("/tmp/ui-catalogue-save-as.png"));
    // The selected row's text is green; the confirm button is the program's green.
    EXPECT_TRUE(test::pixelIs(picture, 448 / 2 + 23 + 5, 703 - 25 - 22, juce::Colour(0xff28925e), 16));
}

} // namespace
} // namespace kvex::sevo::ui
