/*
 * Checks the dialogs that DialogFactory builds for type numbers 0 to 32 against one table of
 * expected sizes, texts, flags and results. The fixture owns fake sources and a factory reading
 * from them; a test may connect an amp, then creates a dialog by type and inspects it. To learn
 * what a key or button gives, the dialog is wrapped in a ShownDialog, which takes the input and
 * holds the result. Later tests cover what the table cannot express: timers, text choice, slots
 * and drawing.
 */
#include "support/CannedOptions.h"
#include "support/FakeSources.h"
#include "support/ShownDialog.h"

#include "application/ui/dialogs/AmpPresetSelectDialog.h"
#include "application/ui/dialogs/BackupDialogComponent.h"
#include "application/ui/dialogs/ChangeEffectDialogComponent.h"
#include "application/ui/dialogs/ClearPresetDialogComponent.h"
#include "application/ui/dialogs/ConnectionDialogComponent.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/dialogs/NewOverwriteDialogComponent.h"
#include "application/ui/dialogs/SaveAsDialogComponent.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/ModalDialogComponent.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using test::fillOptions;
using test::pumpUntil;

const juce::KeyPress escape(juce::KeyPress::escapeKey);
const juce::KeyPress returnKey(juce::KeyPress::returnKey);

// What one dialog type must look like and answer. An empty text or optional means that the part is
// absent, and the tests check that absence too.
struct Row
{
    int type;
    // When set, the factory must return null for this type as long as no amp is connected.
    bool needsDevice;
    int width;
    int height;
    std::string title;
    std::string heading;
    std::string message;
    std::string secondary; // "" none
    // Command of the secondary button; not looked at when that button has no text.
    int secondaryResult;
    std::string confirm; // "" none
    // Without a value, Escape must leave the dialog open and no button may be registered for that
    // key.
    std::optional<int> escapeResult;
    int flags;
    // Without a value, the close button must be hidden.
    std::optional<int> closeResult;
};

// Shared by two of the rows below. It has no final full stop, because one row continues it with ".
// Please download" and the other uses it as it stands.
const std::string unsupported =
    "This amp is not supported with the \nSevo Desktop App. Only Kestrin QZ and Dovra QZ amps "
    "are currently supported";

// Built on first use and then shared. The type numbers run from 0 to 32 without a gap, and a new
// dialog type needs a row here to be covered by the table tests. Most rows answer Escape as their
// secondary button does; type 11 has no such button and answers with 101, the confirm result,
// while types 21 and 32 do not answer at all.
const std::vector<Row>& rows()
{
    static const std::vector<Row> table{
        {0, true, 448, 703, "SWAP AMP", "", "Select an amp", "Cancel", 100, "Done", 100, 36, {}},
        {1, true, 448, 703, "MODULATION", "", "Select an effect", "Cancel", 100, "Done", 100, 36, {}},
        {2, false, 448, 703, "DUPLICATE TO", "", "", "Cancel", 100, "Next", 100, 4, {}},
        {3, false, 448, 703, "SAVE AS", "", "", "Cancel", 100, "Next", 100, 1, {}},
        {4, true, 412, 298, "RENAME", "", "", "Cancel", 100, "Save", 100, 4, {}},
        {5, false, 412, 261, "UNSAVED CHANGES", "",
         "You have unsaved preset changes that will be discarded.\n Would you like to save your changes?",
         "No", 102, "Yes", 100, 4, 100},
        {6,
         false,
         448,
         703,
         "SAVE AS",
         "",
         "An existing preset will be overwritten,\nare you sure you want to continue?",
         "No",
         100,
         "Yes",
         100,
         1,
         {}},
        {7,
         false,
         448,
         300,
         "",
         "",
         "An existing preset will be overwritten,\nare you sure you want to continue?",
         "No",
         100,
         "Yes",
         100,
         4,
         {}},
        {8,
         false,
         448,
         300,
         "",
         "",
         "Some existing presets will be overwritten,\nare you sure you want to continue?",
         "No",
         100,
         "Yes",
         100,
         4,
         {}},
        {9,
         false,
         448,
         703,
         "DUPLICATE TO",
         "",
         "An existing preset will be overwritten,\nare you sure you want to continue?",
         "No",
         100,
         "Yes",
         100,
         4,
         {}},
        {10, false, 448, 703, "NEW PRESET", "", "", "Cancel", 100, "Next", 100, 0, {}},
        {11, true, 448, 703, "NEW PRESET", "", "Select an amp", "", 0, "Done", 101, 0, {}},
        {12,
         false,
         448,
         703,
         "NEW PRESET",
         "",
         "An existing preset will be overwritten,\nare you sure you want to continue?",
         "No",
         100,
         "Yes",
         100,
         0,
         {}},
        {13, false, 448, 703, "BANK 1: D", "", "", "Cancel", 100, "Save", 100, 0, {}},
        {14,
         false,
         412,
         261,
         "AUDITION REQUIRED",
         "",
         "You must audition before you can edit a preset.\nWould you like to audition now?",
         "No",
         100,
         "Yes, Audition",
         100,
         4,
         {}},
        {15,
         false,
         412,
         261,
         "05 CLEAN MACHINE",
         "",
         "Are you sure you want to clear this preset?",
         "Cancel",
         100,
         "Yes",
         100,
         4,
         {}},
        {16, false, 408, 667, "", "", "", "Cancel", 100, "Connect", 100, 16, {}},
        {17, false, 240, 240, "", "Saved", "", "", 0, "", 100, 8, {}},
        {18,
         false,
         408,
         594,
         "",
         "Disconnected",
         "Oops! Looks like there's a problem with the\nUSB connection on your device. Make sure your\ndevice "
         "is "
         "powered on and connected.",
         "Dismiss",
         100,
         "Rescan",
         100,
         0,
         {}},
        {19, false, 408, 594, "", "Something Failed", "Try once more.", "Help", 100, "OK", 100, 0, {}},
        {20, false, 408, 594, "", "Something Failed", "Try once more.", "Cancel", 100, "Go On", 100, 0, {}},
        {21, false, 240, 240, "", "", "", "", 0, "", {}, 0, {}},
        {22, false, 412, 298, "CREATE A BACKUP", "", "", "Cancel", 100, "Save", 100, 0, {}},
        {23, false, 576, 686, "", "Amp Update Required",
         "Please update your amp to the latest\nfirmware to use Corvane Sevo.", "Help", 100, "Next", 100, 0,
         102},
        {24, false, 576, 686, "", "To Enter Firmware Mode\nPower On Sequence",
         "Power on the amp while holding down the encoder knob,\nthen release after 3 seconds. Amp Screen "
         "will remain "
         "blank.",
         "Help", 100, "OK", 100, 0, 102},
        {25, false, 408, 474, "", "App Update Required",
         "Please update to the latest version of\nSevo to use with your current device.", "Help", 100,
         "Learn More", 100, 0, 102},
        {26, false, 576, 686, "", "Ready to Update Amp Firmware",
         "Your device is in firmware update mode. Would you like\nto update it? Do not disconnect your amp.",
         "No", 100, "Yes", 100, 0, 102},
        {27, false, 408, 474, "", "Update Successful!", "Please restart your amp.", "Help", 100, "OK", 100, 0,
         102},
        {28, false, 408, 474, "", "Update Failed.",
         "Please reboot your amp into firmware mode,\nand try again.", "Help", 100, "OK", 100, 0, 102},
        {29, false, 408, 474, "", "Unsupported Device",
         unsupported + ". Please download the Sevo Mobile App.", "Help", 100, "Learn More", 100, 0, 102},
        {30, false, 408, 474, "", "Unsupported Device", unsupported, "Help", 100, "Learn More", 100, 0, 102},
        {31, false, 408, 594, "", "No Device Found",
         "Make sure your device is powered on\nand connected to your computer.\n\nYour device might not be "
         "detected if "
         "the\nfirmware is out-dated.\n",
         "Dismiss", 100, "Update Firmware", 100, 0, 102},
        {32, false, 412, 261, "", "", "", "", 0, "", {}, 0, {}},
    };
    return table;
}

// The message of a dialog: the message part when it was set, else the label the dialog class uses.
std::string messageOf(DialogComponent& dialog)
{
    if (dialog.getMessage().isVisible())
        return dialog.getMessage().getText().getText().toStdString();
    if (auto* question = dynamic_cast<NewOverwriteDialogComponent*>(&dialog))
        return question->getMessageLabel().getText().toStdString();
    if (auto* clear = dynamic_cast<ClearPresetDialogComponent*>(&dialog))
        return clear->getMessageLabel().getText().toStdString();
    if (auto* chooser = dynamic_cast<ChangeEffectDialogComponent*>(&dialog))
        return chooser->getMessageLabel().getText().toStdString();
    return {};
}

// Each test gets fresh sources without an amp of its own; a test that needs types 0, 1, 4 or 11
// has to call connect first.
class Catalogue : public testing::Test
{
protected:
    Catalogue()
    {
        sources.fillBank(8, {5});
        // The selected slot and the next empty one differ on purpose of comparison: a dialog that
        // opens on 2 took the selection, and one that opens on 5 took the empty slot.
        sources.selected = 2;
        sources.nextEmpty = 5;
        sources.devices.set({{7, "Kestrin QZ Compact", 0x37}, {9, "Dovra QZ Compact", 0x38}});
    }

    void connect()
    {
        // Taken by reference, so that the units are set on the device the sources hold and not on
        // a copy.
        auto& device = sources.connect();
        device.units = {{"amp-a", "clean one"}, {"amp-b", "CRUNCH two"}, {"mod-a", "chorus"}};
    }

    // Fills the options for the type before asking the factory, so each dialog gets the texts its
    // row expects. The result is null when the factory refuses.
    std::shared_ptr<DialogComponent> create(int type)
    {
        DialogOptions options;
        fillOptions(type, options);
        return factory.create(type, options);
    }

    test::FakeSources sources;
    // Declared after sources, which it is constructed from: members are built in this order and
    // destroyed in reverse, so the sources outlive the factory.
    DialogFactory factory{sources};
};

TEST_F(Catalogue, OutsideTheCatalogueNothingIsBuilt)
{
    // An amp is connected first, so a null result comes from the type number and not from a
    // missing device.
    connect();
    // 33 is the first number past the table; the others cover negative and extreme values.
    for (const int type : {33, -1, 1000, std::numeric_limits<int>::min()})
    {
        EXPECT_EQ(factory.create(type), nullptr) << type;
        EXPECT_EQ(DialogFactory::flagsFor(type), 0) << type;
    }
}

// Goes through the whole table twice, first without an amp and then with one. Dialogs that need no
// amp must come out the same both times, and the others must be refused in the first pass.
TEST_F(Catalogue, EveryTypeWithAndWithoutAnAmplifier)
{
    for (const bool withDevice : {false, true})
    {
        if (withDevice)
            connect();
        else
            sources.disconnect();
        for (const auto& row : rows())
        {
            SCOPED_TRACE("type " + std::to_string(row.type) + (withDevice ? " with" : " without") +
                         " an amp");
            auto dialog = create(row.type);
            if (row.needsDevice && !withDevice)
            {
                // Refusal is the expected outcome here, so the loop goes on to the next row; there
                // is no dialog to inspect.
                EXPECT_EQ(dialog, nullptr);
                continue;
            }
            ASSERT_NE(dialog, nullptr);
            EXPECT_EQ(dialog->getWidth(), row.width);
            EXPECT_EQ(dialog->getHeight(), row.height);
            EXPECT_EQ(dialog->dismissFlags(), row.flags);
            EXPECT_EQ(dialog->getTitleLabel().getText().toStdString(), row.title);
            EXPECT_EQ(dialog->getHeadingLabel().getText().toStdString(), row.heading);
            EXPECT_EQ(messageOf(*dialog), row.message);

            // Visibility is checked both ways: a button without text in the row must be hidden,
            // not just blank.
            auto& secondary = dialog->getSecondaryButton();
            auto& confirm = dialog->getConfirmButton();
            EXPECT_EQ(secondary.isVisible(), !row.secondary.empty());
            EXPECT_EQ(confirm.isVisible(), !row.confirm.empty());
            if (!row.secondary.empty())
            {
                EXPECT_EQ(secondary.getButtonText().toStdString(), row.secondary);
                EXPECT_EQ(secondary.getCommandID(), row.secondaryResult);
            }
            if (!row.confirm.empty())
            {
                EXPECT_EQ(confirm.getButtonText().toStdString(), row.confirm);
                EXPECT_EQ(confirm.getCommandID(), DialogResult::confirm);
                // This is registration only. The device chooser also has the shortcut although its
                // button starts disabled, which the Return test below covers.
                EXPECT_TRUE(confirm.isRegisteredForShortcut(returnKey));
            }
            EXPECT_EQ(dialog->getCloseButton().isVisible(), row.closeResult.has_value());
            if (row.closeResult)
            {
                EXPECT_EQ(dialog->getCloseButton().getCommandID(), *row.closeResult);
            }

            // What Escape gives, on the dialog shown.
            {
                // The braces matter: the ShownDialog must be gone before the release check further
                // down, or it could still hold the dialog. Escape also comes after the checks
                // above, because it may end the dialog.
                test::ShownDialog shown(dialog);
                shown.press(escape);
                if (row.escapeResult)
                {
                    ASSERT_TRUE(shown.ended());
                    EXPECT_EQ(*shown.result, *row.escapeResult);
                }
                else
                {
                    EXPECT_FALSE(shown.result.has_value());
                    // Beyond the missing result, this makes sure that no button would react to
                    // Escape.
                    for (juce::Button* button :
                         {static_cast<juce::Button*>(&secondary), static_cast<juce::Button*>(&confirm),
                          static_cast<juce::Button*>(&dialog->getCloseButton())})
                        EXPECT_FALSE(button->isRegisteredForShortcut(escape));
                }
            }
            // The self-dismissing confirmation's timer holds it until it fires.
            std::weak_ptr<DialogComponent> released = dialog;
            // Drops the test's own reference. If the dialog then never expires, something still
            // holds it, for example a callback that captured its shared pointer.
            dialog.reset();
            EXPECT_TRUE(pumpUntil([&] { return released.expired(); }));
        }
    }
}

// Runs with an amp connected so that each row can be built. Rows without a confirm button, types
// 17, 21 and 32, are skipped.
TEST_F(Catalogue, ReturnConfirmsWhereTheConfirmButtonIsEnabled)
{
    connect();
    for (const auto& row : rows())
    {
        if (row.confirm.empty())
            continue;
        SCOPED_TRACE("type " + std::to_string(row.type));
        auto dialog = create(row.type);
        ASSERT_NE(dialog, nullptr);
        test::ShownDialog shown(dialog);
        // The device chooser waits for a selection.
        const bool enabled = row.type != 16;
        // Type 16 is checked to be disabled before the key press, so the missing result below is
        // explained by the button's state.
        EXPECT_EQ(dialog->getConfirmButton().isEnabled(), enabled);
        shown.press(returnKey);
        if (!enabled)
        {
            EXPECT_FALSE(shown.result.has_value());
            continue;
        }
        ASSERT_TRUE(shown.ended());
        EXPECT_EQ(*shown.result, DialogResult::confirm);
    }
}

// The plain body wins when both texts are given; the attributed text is set in both rounds and
// appears only when the body is empty. Position and height of the message are the same either way.
TEST_F(Catalogue, ConfirmationShowsTheAttributedTextOnlyWithoutABody)
{
    for (const bool withBody : {false, true})
    {
        DialogOptions options;
        options.heading = "Sign Out";
        options.body = withBody ? "Plain words." : "";
        options.attributedBody.setText("Styled words.");
        options.buttonText = "Sign Out";
        auto dialog = factory.create(20, options);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getMessage().getText().getText(), withBody ? "Plain words." : "Styled words.");
        EXPECT_EQ(dialog->getMessage().getY(), 267);
        EXPECT_EQ(dialog->getMessage().getHeight(), 200);
    }
}

// With neither text the dialog is 240 by 240. A button adds 60 to the height, giving 300, and a
// detail text makes it 408 by 408. The progress ring is shown in all three cases.
TEST_F(Catalogue, StatusDialogSizesFollowItsTexts)
{
    struct Case
    {
        std::string buttonText;
        std::string detailText;
        int width;
        int height;
        bool ringShown;
    };
    for (const auto& c : std::vector<Case>{{"", "", 240, 240, true},
                                           {"Cancel", "", 240, 300, true},
                                           {"", "Keep the amp connected.", 408, 408, true}})
    {
        DialogOptions options;
        options.body = "Working";
        options.buttonText = c.buttonText;
        options.detailText = c.detailText;
        auto dialog = factory.create(21, options);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->getWidth(), c.width);
        EXPECT_EQ(dialog->getHeight(), c.height);
        auto* status = dynamic_cast<ModalDialogComponent*>(dialog.get());
        ASSERT_NE(status, nullptr);
        EXPECT_EQ(status->getProgressRing().isVisible(), c.ringShown);
        // Escape works once there is a button and gives the secondary result. The table row for
        // type 21 has no button, and there Escape does nothing.
        if (!c.buttonText.empty())
        {
            test::ShownDialog shown(dialog);
            shown.press(escape);
            ASSERT_TRUE(shown.ended());
            EXPECT_EQ(*shown.result, DialogResult::secondary);
        }
    }
}

// The two ways this dialog can end give different results, so a caller can tell a timeout, 0, from
// a key press, 100.
TEST_F(Catalogue, SelfDismissingConfirmationEndsByItselfWithZeroOrOnInputWithHundred)
{
    {
        auto dialog = create(17);
        test::ShownDialog shown(dialog);
        // No input was given, so the end can only come from the dialog itself.
        ASSERT_TRUE(shown.ended());
        EXPECT_EQ(*shown.result, DialogResult::dismissed);
    }
    {
        auto dialog = create(17);
        std::weak_ptr<DialogComponent> watched = dialog;
        {
            // The inner scope destroys the ShownDialog before the reference below is dropped,
            // leaving the timer as the one holder that the next checks are about.
            test::ShownDialog shown(dialog);
            // An ordinary letter is used to show that the dialog is not limited to Escape or
            // Return.
            shown.press(juce::KeyPress('x'));
            ASSERT_TRUE(shown.ended());
            EXPECT_EQ(*shown.result, DialogResult::secondary);
        }
        dialog.reset();
        // The timer keeps the ended dialog until it fires, and then leaves it ended.
        EXPECT_FALSE(watched.expired());
        ASSERT_TRUE(pumpUntil([&] { return watched.expired(); }));
    }
}

// Here close gives 100 and No gives 102, while types 23 to 31 with a close button use 102 for
// close and 100 for the secondary button. Code handling the results must not assume one meaning
// for all dialogs.
TEST_F(Catalogue, UnsavedChangesSwapsTheRolesOfCloseAndNo)
{
    auto dialog = create(5);
    // The close button is 44 square and 16 from the right edge of a dialog 412 wide, so its left
    // edge is at 352.
    EXPECT_EQ(dialog->getCloseButton().getBounds(), juce::Rectangle<int>(412 - 16 - 44, 8, 44, 44));
    for (const auto& [button, expected] :
         std::vector<std::pair<juce::Button*, int>>{{&dialog->getCloseButton(), 100},
                                                    {&dialog->getSecondaryButton(), 102},
                                                    {&dialog->getConfirmButton(), 101}})
    {
        // The same dialog is shown again for each button, with a new ShownDialog each time so that
        // an earlier result cannot be mistaken for this one.
        test::ShownDialog shown(dialog);
        button->triggerClick();
        ASSERT_TRUE(shown.ended());
        EXPECT_EQ(*shown.result, expected);
    }
}

TEST_F(Catalogue, HelpLinksOpenTheSupportPage)
{
    // Both dialogs are 594 high, yet their links sit at different heights, so the top is given for
    // each type.
    for (const auto& [type, top] : std::vector<std::pair<int, int>>{{18, 363}, {31, 416}})
    {
        auto dialog = create(type);
        EXPECT_TRUE(dialog->getLink().isVisible()) << type;
        EXPECT_EQ(dialog->getLink().getButtonText(), "Need help?") << type;
        EXPECT_EQ(dialog->getLink().getAddress(), "https://127.0.0.1/SevoSupport") << type;
        EXPECT_EQ(dialog->getLink().getY(), top) << type;
    }
}

// The initial slot depends on the type: duplicating, 2, and a new preset, 10, open on the next
// empty slot, 5, while saving, 3, opens on the selected slot, 2.
TEST_F(Catalogue, SlotDialogsTakeTheBankAsItIsAtBuildTime)
{
    struct Case
    {
        int type;
        interface::AmpIndex slot;
    };
    for (const auto& c : std::vector<Case>{{2, 5}, {3, 2}, {10, 5}})
    {
        auto dialog = std::dynamic_pointer_cast<SaveAsDialogComponent>(create(c.type));
        // The cast gives null both when the factory refused and when it built another class, so
        // this one check covers both.
        ASSERT_NE(dialog, nullptr) << c.type;
        EXPECT_EQ(dialog->getSelectedSlot(), c.slot) << c.type;
        EXPECT_EQ(dialog->getModel().items, sources.bank) << c.type << ": the shared item objects";
    }
    auto newPreset = std::dynamic_pointer_cast<SaveAsDialogComponent>(create(10));
    // The expected name has sixteen characters: MY and PRESET, each padded with blanks to eight.
    EXPECT_EQ(newPreset->getName(), "MY      PRESET  ")
        << "the line's rules keep the blanks and pad the line; untouched, the name's stored form";
    auto select = std::dynamic_pointer_cast<AmpPresetSelectDialog>(create(13));
    // Slots count from 0, so 3 is the fourth one and agrees with the letter D in this type's title
    // in the table.
    EXPECT_EQ(select->getSelectedSlot(), 3);
    EXPECT_EQ(std::dynamic_pointer_cast<BackupDialogComponent>(create(22))->getBackupName(), "My Backup");
}

TEST_F(Catalogue, NoticesLookAsDrawn)
{
    // These four types cover three widths: 412, 576 and 408.
    for (const int type : {5, 24, 29, 31})
    {
        auto dialog = create(type);
        const auto picture = test::paintToImage(*dialog);
        // The picture is written out so that a person can look at it; the checks below use the
        // image in memory.
        test::savePng(picture, juce::File("/tmp/ui-catalogue-type-" + juce::String(type) + ".png"));
        // Both buttons sit side by side around the middle, the confirm one in the program's green.
        const auto& confirm = dialog->getConfirmButton().getBounds();
        // The confirm button starts 23 to the right of the middle: for a width of 412 that is 206
        // + 23 = 229.
        EXPECT_EQ(confirm.getX(), dialog->getWidth() / 2 + 23) << type;
        // Samples 6 in from the left edge at mid height, where the button's fill is expected and
        // not its text; the tolerance of 16 allows for small differences in drawing.
        EXPECT_TRUE(
            test::pixelIs(picture, confirm.getX() + 6, confirm.getCentreY(), juce::Colour(0xff28925e), 16))
            << type;
    }
}

} // namespace
} // namespace kvex::sevo::ui
