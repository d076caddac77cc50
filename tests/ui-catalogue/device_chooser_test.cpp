/*
 * Checks the dialog that lists the connected devices, driven through an observable device list,
 * and reads the result from the dialog's model, its buttons and the analytics it reports. Each
 * test sets the list before it builds the dialog, so the first report holds the opening list and
 * later changes add reports of their own. The analytics recorder is shared by the whole process,
 * so the fixture empties it first and the tests compare exact sets of reports. Tests that need a
 * dialog result or an ended dialog show it through ShownDialog; the others just construct it.
 */
#include "support/ShownDialog.h"

#include "app-support/AnalyticsRecorder.h"
#include "application/assets/AssetCatalog.h"
#include "application/ui/dialogs/ConnectionDialogComponent.h"
#include "application/ui/dialogs/ConnectionListItem.h"
#include "application/ui/toolkit/DialogResult.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using interface::DeviceInfo;
using kvex::test::AnalyticsRecorder;

const DeviceInfo compact{7, "Kestrin QZ Compact", 0x37};
const DeviceInfo stage{8, "Kestrin QZ Stage", 0x36};
// In reports and row labels this one reads "Dovra QZ Compact", not "bass".
const DeviceInfo bass{9, "Dovra QZ Compact", 0x38};

class DeviceChooser : public testing::Test
{
protected:
    // Without this, reports from an earlier test would count towards the number that reportedLists
    // waits for.
    DeviceChooser() { AnalyticsRecorder::instance().clear(); }

    // The "device_list" of every "Available Devices Changed" report so far, sorted (reports may
    // arrive out of order).
    static std::vector<std::string> reportedLists(std::size_t atLeast)
    {
        auto& recorder = AnalyticsRecorder::instance();
        // A failed wait is not fatal: the lists that did arrive are still returned, so the
        // caller's comparison shows what was missing.
        EXPECT_TRUE(recorder.waitForCount("Available Devices Changed", atLeast));
        recorder.settle();
        std::vector<std::string> lists;
        for (const auto& event : recorder.tracked("Available Devices Changed"))
            lists.push_back(event.properties.value("device_list", std::string("(none)")));
        // A text sorts before any longer text it begins, so "|" comes before "|Kestrin QZ
        // Compact|", whichever was reported first. Expected values must be written in this order.
        std::sort(lists.begin(), lists.end());
        return lists;
    }

    // Null when the list has no component for that row or it is of another type.
    ConnectionListItem* row(ConnectionDialogComponent& dialog, int index)
    {
        return dynamic_cast<ConnectionListItem*>(dialog.getList().getComponentForRowNumber(index));
    }

    AssetCatalog assets;
    // Fixture members outlive the dialogs, which are locals of the test bodies, so the list is
    // still there when a dialog goes.
    ObservableProperty<std::vector<DeviceInfo>> devices{{}};
};

TEST_F(DeviceChooser, OpensWithEveryAmpAndNothingSelected)
{
    devices.set({compact, bass});
    auto dialog = std::make_shared<ConnectionDialogComponent>(devices, assets);
    EXPECT_EQ(dialog->getModel().getNumRows(), 2);
    EXPECT_EQ(dialog->getModel().getSelectedRow(), -1);
    EXPECT_EQ(dialog->getSelectedDevice(), nullptr);
    EXPECT_FALSE(dialog->getConfirmButton().isEnabled());
    EXPECT_EQ(dialog->getConfirmButton().getButtonText(), "Connect");
    EXPECT_EQ(dialog->getSecondaryButton().getButtonText(), "Cancel");
    EXPECT_EQ(dialog->getTitleLabelComponent().getText(), "Device Found");
    EXPECT_EQ(dialog->getSubtitleLabel().getText(), "Select device to connect");
    // Names keep the order of the device list, with a bar before, between and after them.
    EXPECT_EQ(reportedLists(1), std::vector<std::string>{"|Kestrin QZ Compact|Dovra QZ Compact|"});

    test::ShownDialog shown(dialog);
    // Escape gives the same result code as the secondary button, here "Cancel".
    ASSERT_TRUE(shown.press(juce::KeyPress(juce::KeyPress::escapeKey)));
    // Must be fatal, since the next line dereferences the result.
    ASSERT_TRUE(shown.ended());
    EXPECT_EQ(*shown.result, DialogResult::secondary);
}

TEST_F(DeviceChooser, ASelectionEnablesConnectAndANewListClearsIt)
{
    devices.set({compact, bass});
    auto dialog = std::make_shared<ConnectionDialogComponent>(devices, assets);
    dialog->getModel().select(1, true);
    // Enabling may follow the selection only once messages have run, hence the pumping.
    EXPECT_TRUE(test::pumpUntil([&] { return dialog->getConfirmButton().isEnabled(); }));
    ASSERT_NE(dialog->getSelectedDevice(), nullptr);
    EXPECT_EQ(*dialog->getSelectedDevice(), bass);

    // The chosen device is still at row 1 of the new list, yet the selection is dropped.
    devices.set({compact, bass, stage});
    EXPECT_EQ(dialog->getModel().getNumRows(), 3);
    EXPECT_EQ(dialog->getModel().getSelectedRow(), -1);
    EXPECT_TRUE(dialog->getConfirmButton().isEnabled()) << "once selected, Connect stays on";
    EXPECT_EQ(reportedLists(2),
              (std::vector<std::string>{"|Kestrin QZ Compact|Dovra QZ Compact|",
                                        "|Kestrin QZ Compact|Dovra QZ Compact|Kestrin QZ Stage|"}));

    test::ShownDialog shown(dialog);
    dialog->getConfirmButton().triggerClick();
    ASSERT_TRUE(shown.ended());
    EXPECT_EQ(*shown.result, DialogResult::confirm);
    // A confirm result does not promise a device: whoever handles it has to check for null.
    EXPECT_EQ(dialog->getSelectedDevice(), nullptr) << "nothing to connect";
}

TEST_F(DeviceChooser, AnEmptiedListShowsNoRows)
{
    devices.set({compact});
    ConnectionDialogComponent dialog(devices, assets);
    devices.set({});
    EXPECT_EQ(dialog.getModel().getNumRows(), 0);
    // An empty list is reported as a single bar, not left out.
    EXPECT_EQ(reportedLists(2), (std::vector<std::string>{"|", "|Kestrin QZ Compact|"}));
}

TEST_F(DeviceChooser, RowsFormAGridWithOnePixelLines)
{
    devices.set({compact, stage, bass});
    ConnectionDialogComponent dialog(devices, assets);
    ASSERT_NE(row(dialog, 0), nullptr);
    // The order is top, left, bottom, right. Only row 0 draws a top line; later rows rely on the
    // bottom line of the row above, so the lines between rows stay one pixel thick.
    EXPECT_EQ(row(dialog, 0)->border.value, juce::BorderSize<int>(1, 1, 1, 1));
    EXPECT_EQ(row(dialog, 1)->border.value, juce::BorderSize<int>(0, 1, 1, 1));
    EXPECT_EQ(row(dialog, 2)->border.value, juce::BorderSize<int>(0, 1, 1, 1));
    EXPECT_EQ(row(dialog, 1)->borderColour.value, juce::Colour(0xff494949));
    EXPECT_EQ(row(dialog, 2)->getNameLabel().getText(), "Dovra QZ Compact");
    // One picture per model; the three differ.
    const auto& items = dialog.getModel().items;
    EXPECT_TRUE(items[0]->picture.value.isValid());
    EXPECT_NE(items[0]->picture.value, items[1]->picture.value);
    EXPECT_NE(items[1]->picture.value, items[2]->picture.value);

    const auto picture = test::paintToImage(dialog);
    test::savePng(picture, juce::File("/tmp/ui-catalogue-device-chooser.png"));
    EXPECT_TRUE(test::pixelIs(picture, 15 + 100, 285 + 0, juce::Colour(0xff494949))) << "row 0's top line";
    // Row 0 covers y 285 to 346, which is 62 pixels with both lines included.
    EXPECT_TRUE(test::pixelIs(picture, 15 + 100, 285 + 61, juce::Colour(0xff494949)))
        << "row 0's bottom line";
}

TEST_F(DeviceChooser, ClosingEndsTheBinding)
{
    devices.set({compact});
    {
        // The inner scope destroys the dialog before the list changes again.
        ConnectionDialogComponent dialog(devices, assets);
    }
    devices.set({compact, bass});
    // Waiting for one report sets only a minimum; the size check is what catches a second one.
    EXPECT_EQ(reportedLists(1).size(), 1u) << "only the list the dialog showed";
}

TEST_F(DeviceChooser, AnEndedChooserFollowsNoListAndReportsNothing)
{
    devices.set({compact, bass});
    auto dialog = std::make_shared<ConnectionDialogComponent>(devices, assets);
    {
        test::ShownDialog shown(dialog);
        test::pumpPending();
        devices.set({compact});
        EXPECT_EQ(dialog->getModel().getNumRows(), 1) << "followed while shown";
        dialog->getSecondaryButton().triggerClick();
        ASSERT_TRUE(shown.ended());
    }
    // The backdrop still holds the ended dialog.
    devices.set({compact, bass, stage});
    // The dialog object is still alive here, so it is its ending, not its destructor, that must
    // stop the updates: the list now has three devices and the model keeps one row.
    EXPECT_EQ(dialog->getModel().getNumRows(), 1);
    EXPECT_EQ(reportedLists(2),
              (std::vector<std::string>{"|Kestrin QZ Compact|", "|Kestrin QZ Compact|Dovra QZ Compact|"}));
}

} // namespace
} // namespace kvex::sevo::ui
