// What the root view shows as the amplifier comes, goes, synchronises, enters a modal state or has
// to be chosen: the real model root with simulated amplifiers.
#include "support/RootNotifyFixture.h"

#include "application/ui/dialogs/ConnectionDialogComponent.h"
#include "application/ui/toolkit/DialogResult.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "amp-sim/UpdateModeDevice.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>

namespace kvex::sevo::test
{
namespace
{

using ui::DialogResult::confirm;
using ui::DialogResult::secondary;
using Modal = ui::DeviceState::ModalState;

// Keeps one simulated amplifier that a test can attach and remove in mid-run. The attachment is a
// member of the derived class, so one still held when the test ends is destroyed before the base
// fixture's members.
class RootDeviceNotifyTest : public RootNotifyFixture
{
protected:
    // The new amplifier takes the place of one already held: emplace destroys the old attachment
    // before it builds the next.
    void plug() { attachment.emplace(std::make_shared<ampsim::SimAmplifier>(0x37)); }
    void unplug() { attachment.reset(); }

    // Both flags are read in one condition, so an amplifier that is connected but still
    // synchronising does not count, and neither does an idle link with nothing on it. The result
    // is false when the wait runs out, which is why the tests assert on it before they go on.
    bool synchronised()
    {
        return pumpUntil(
            [&] { return app->deviceState().connected.value && !app->deviceState().synchronising.value; });
    }

    // Looks through everything recorded in shown, not just the dialog now up, so a notice that
    // came and went still counts. A test that judges only one step has to clear shown before that
    // step.
    bool showsDisconnected() const { return std::count(shown.begin(), shown.end(), "Disconnected") > 0; }

    std::optional<ampsim::ScopedAttachment<ampsim::SimAmplifier>> attachment;
};

// The root is built before the amplifier is plugged in, so the record starts with the first
// overlay of the connection.
TEST_F(RootDeviceNotifyTest, PluggingInShowsConnectingSyncingThenConnected)
{
    build();
    plug();
    ASSERT_TRUE(synchronised());
    // A wait of its own, since the flags can turn before the last overlay is up.
    ASSERT_TRUE(pumpUntil([&] { return !shown.empty() && shown.back() == "Connected"; }));
    // Asserted rather than expected, because the lines below index the record. Three is a minimum:
    // the first two entries and the last are fixed, and more may lie between them.
    ASSERT_GE(shown.size(), 3u);
    EXPECT_EQ(shown[0], "Connecting...");
    EXPECT_EQ(shown[1], "Syncing...");
    EXPECT_EQ(shownText(), "Connected");
}

TEST_F(RootDeviceNotifyTest, UnpluggingReportsTheLostAmplifierAndOffersARescan)
{
    // Plugged in before the root is built: this amplifier is already there when the application
    // starts.
    plug();
    build();
    ASSERT_TRUE(synchronised());
    // Taken while the amplifier is connected, so the report below is compared with the name it had
    // before the loss.
    const auto name = app->deviceState().connectedDevice.value.displayName;
    // Raised so that the false read after the unplug shows that the loss ended the preview.
    app->signalChain().previewing.set(true);

    unplug();
    ASSERT_TRUE(pumpUntil([&] { return !app->deviceState().connected.value; }));
    EXPECT_EQ(shownText(), "Disconnected");
    EXPECT_FALSE(app->signalChain().previewing.value);
    ASSERT_TRUE(recorder.waitForCount("Selected Device Disconnected", 1));
    EXPECT_EQ(tracked("Selected Device Disconnected").front(),
              (std::map<std::string, std::string>{{"device_name", name}}));

    answer(confirm); // "Rescan"
    ASSERT_TRUE(recorder.waitForCount("Rescan Clicked", 1));
    EXPECT_EQ(tracked("Rescan Clicked").front(), (std::map<std::string, std::string>{{"from", "dialog"}}));
    // The first wait is met by a single report. Settling before the count gives a second one,
    // should it come late, the chance to be seen.
    recorder.settle();
    EXPECT_EQ(recorder.count("Selected Device Disconnected"), 1u) << "one loss, one report";
}

// The loss is still reported to analytics here. Only the dialog is held back, because the firmware
// verdict already stands when the amplifier goes.
TEST_F(RootDeviceNotifyTest, WithAnUpdateRequiredALostAmplifierShowsNoDisconnectedDialog)
{
    plug();
    build();
    ASSERT_TRUE(synchronised());
    app->firmware().compatible.set(ui::Firmware::Compatible::ampUpdateRequired);
    // Drops what the connection showed, so the check at the end judges the unplug alone.
    shown.clear();
    unplug();
    ASSERT_TRUE(pumpUntil([&] { return !app->deviceState().connected.value; }));
    ASSERT_TRUE(recorder.waitForCount("Selected Device Disconnected", 1));
    // Works off what is still queued. Without this a dialog posted late would come after the check
    // and go unnoticed.
    pumpPending();
    EXPECT_FALSE(showsDisconnected());
}

// No amplifier is attached. The test moves the deviceOpen property itself, up and down again,
// while connected stays false throughout, so the loss has to be recognised from the link alone.
TEST_F(RootDeviceNotifyTest, ALinkClosingBeforeTheAmplifierCountedAsConnectedIsALoss)
{
    build();
    auto& state = app->deviceState();
    ASSERT_FALSE(state.connected.value);
    state.deviceOpen.set(true);
    state.deviceOpen.set(false);
    // Read without pumping: the dialog comes up within the set() call.
    EXPECT_EQ(shownText(), "Disconnected");
    ASSERT_TRUE(recorder.waitForCount("Selected Device Disconnected", 1));
}

TEST_F(RootDeviceNotifyTest, TheModalStateChoosesTheOverlay)
{
    build();
    // One modal report and what the overlay must read after it. The begin rows expect a text of
    // their own, the end rows either leave the overlay alone or take it down.
    struct Case
    {
        Modal state;
        // Empty: the overlay before stays; "-": none is shown.
        std::string shows;
    };
    const Case cases[] = {
        {{true, Modal::syncBegin}, "Syncing..."},
        {{true, Modal::backupBegin}, "Backup in Progress"},
        {{true, Modal::tunerEnable}, "Tuner is active!"},
        {{true, Modal::factoryRestoreBegin}, "Restore in Progress"},
        {{true, Modal::sevoBusyBegin}, "Syncing..."},
        {{false, Modal::syncEnd}, ""},
        {{false, Modal::backupEnd}, ""},
        {{false, Modal::restoreEnd}, ""},
        {{false, Modal::factoryRestoreEnd}, ""},
        {{false, Modal::tunerDisable}, "-"},
        {{false, Modal::sevoBusyEnd}, "-"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.state.context);
        // A known overlay goes up first, so that "left alone" and "taken down" give different
        // texts.
        root->showProgress("Before");
        app->deviceState().modalState.set(c.state);
        // Turns the table's shorthand into the text to expect: backupEnd has an empty entry and
        // expects "Before", tunerDisable has "-" and expects no text, and syncBegin expects its
        // own "Syncing...".
        const std::string expected = c.shows.empty() ? "Before" : c.shows == "-" ? "" : c.shows;
        EXPECT_EQ(shownText(), expected);
        // Returns to the inactive state without a context, so the next row does not start from the
        // report of this one.
        app->deviceState().modalState.set(Modal{false, ui::DeviceState::noModalContext});
    }

    // The restore shows its own overlay.
    root->dismissDialog();
    // With the dialog dismissed beforehand, an empty text proves that restoreBegin put nothing up.
    // The test would otherwise read an overlay left from earlier.
    app->deviceState().modalState.set(Modal{true, Modal::restoreBegin});
    EXPECT_EQ(shownText(), "");
}

TEST_F(RootDeviceNotifyTest, DeactivateTurnsTheTunerOffAndTheAmplifiersTunerOffClosesTheOverlay)
{
    // Held by the test as well as by the attachment, since the test both sends reports from the
    // amplifier and reads the requests it received. That is why plug() is not used here.
    auto sim = std::make_shared<ampsim::SimAmplifier>(0x37);
    ampsim::ScopedAttachment<ampsim::SimAmplifier> amp(sim);
    build();
    ASSERT_TRUE(synchronised());

    sim->reportModal(::TUNER_ENABLE, ::OK);
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Tuner is active!"; }));
    auto* overlay = current();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->getSecondaryButton().getButtonText(), "Deactivate");
    answer(secondary);
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            // Kept in a local, so that both ends of the search belong to the same sequence.
            const auto sent = sim->modalHistory();
            return std::find(sent.begin(), sent.end(), ::TUNER_DISABLE) != sent.end();
        }))
        << "the tuner-off request";
    // The amplifier answers the request with the tuner's end, which closes any tuner overlay: it
    // has to arrive before the next report, or it closes the overlay that report opens.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            // Both parts matter: the context alone would not tell the tuner's end from a report
            // still marked active.
            const auto& state = app->deviceState().modalState.value;
            return !state.active && state.context == Modal::tunerDisable;
        }))
        << "the amplifier's answer";
    EXPECT_FALSE(root->getDialogs().isShowing());
    ASSERT_TRUE(recorder.waitForCount("Tuner Deactivated", 1));

    sim->reportModal(::TUNER_ENABLE, ::OK);
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Tuner is active!"; }));
    // The second round has no answer from the user: the amplifier ends the tuner by itself, and
    // that alone must close the overlay.
    sim->reportModal(::TUNER_DISABLE, ::OK);
    EXPECT_TRUE(pumpUntil([&] { return !root->getDialogs().isShowing(); }));
}

// The overlay of a real sync outlives the report of its end. It stays until something replaces it,
// as "Connected" does when an amplifier is plugged in.
TEST_F(RootDeviceNotifyTest, TheEndOfASyncAloneKeepsTheOverlay)
{
    build();
    auto& state = app->deviceState();
    state.modalState.set(Modal{true, Modal::syncBegin});
    state.modalState.set(Modal{false, Modal::syncEnd});
    EXPECT_EQ(shownText(), "Syncing...");
}

TEST_F(RootDeviceNotifyTest, TheDeviceChooserComesAndGoesWithTheChoice)
{
    build();
    auto& state = app->deviceState();
    state.chooseDevice.set(true);
    // The cast gives null for a missing dialog as well as for one of another type, so this one
    // check covers both.
    ASSERT_NE(dynamic_cast<ui::ConnectionDialogComponent*>(current()), nullptr);

    // Confirmed without a selection: the chooser closes, nothing is selected.
    bool told = false;
    // Stays connected until the test ends, so told follows the later changes too. It is declared
    // before the connection and therefore outlives it.
    ui::ScopedConnection watch = state.chooseDevice.connect([&](bool choose) { told = !choose; });
    answer(confirm);
    EXPECT_TRUE(told);
    EXPECT_FALSE(state.chooseDevice.value);
    EXPECT_FALSE(root->getDialogs().isShowing());
    // A count of zero means something only once late reports have had time to arrive.
    recorder.settle();
    EXPECT_EQ(recorder.count("Device Selected"), 0u);

    // The property falling closes a chooser still up.
    state.chooseDevice.set(true);
    ASSERT_NE(current(), nullptr);
    state.chooseDevice.set(false);
    EXPECT_FALSE(root->getDialogs().isShowing());
}

// Two amplifiers are present at the start, so the application has to ask which one to use instead
// of connecting.
TEST_F(RootDeviceNotifyTest, ChoosingAnAmplifierSelectsItAndReportsTheManualChoice)
{
    ampsim::ScopedAttachment<ampsim::SimAmplifier> first(std::make_shared<ampsim::SimAmplifier>(0x37));
    ampsim::ScopedAttachment<ampsim::SimAmplifier> second(std::make_shared<ampsim::SimAmplifier>(0x38));
    build();
    ASSERT_TRUE(
        pumpUntil([&] { return dynamic_cast<ui::ConnectionDialogComponent*>(current()) != nullptr; }));
    auto* chooser = dynamic_cast<ui::ConnectionDialogComponent*>(current());
    // The chooser can be up before its list is full, and row 1 exists only once both amplifiers
    // are listed.
    ASSERT_TRUE(pumpUntil([&] { return chooser->getModel().getNumRows() == 2; }));
    chooser->getModel().select(1, true);
    ASSERT_NE(chooser->getSelectedDevice(), nullptr);
    // Copied, because the answer below closes the chooser that holds the selection. Comparing with
    // this copy also frees the test from the order in which the list shows the two.
    const auto chosen = *chooser->getSelectedDevice();
    answer(confirm);
    ASSERT_TRUE(synchronised());
    EXPECT_EQ(app->deviceState().connectedDevice.value.productId, chosen.productId);
    ASSERT_TRUE(recorder.waitForCount("Device Selected", 1));
    const auto events = tracked("Device Selected");
    // Searched for among all the selection reports, so that another one beside it does not fail
    // the test.
    EXPECT_NE(std::find(events.begin(), events.end(),
                        std::map<std::string, std::string>{{"device_name", chosen.displayName},
                                                           {"selection_mode", "manual"}}),
              events.end());
}

TEST_F(RootDeviceNotifyTest, NoDeviceFoundReturnsToTheAmplifierBankAndLeadsToTheFirmwareInstructions)
{
    setSupportSite("https://help.example.test/");
    build();
    // Moved away from the amplifier's own bank first, so that the return to it can be seen.
    app->deviceListViewModel().presetBank.set(ui::PresetBank::FactoryPresets);
    app->deviceState().noDeviceFound.emit();
    EXPECT_EQ(shownText(), "No Device Found");
    EXPECT_EQ(app->deviceListViewModel().presetBank.value, ui::PresetBank::MyAmpPresets);

    answer(confirm); // "Update Firmware"
    EXPECT_EQ(shownText(), "To Enter Firmware Mode\nPower On Sequence");
    answer(secondary); // "Help"
    EXPECT_EQ(pages->launcher().opened(), std::vector<std::string>{"https://help.example.test/SevoSupport"});
    EXPECT_FALSE(root->getDialogs().isShowing());

    // Raised again for the other button, as the first dialog has already given way to the firmware
    // instructions.
    app->deviceState().noDeviceFound.emit();
    answer(secondary); // "Dismiss"
    EXPECT_FALSE(root->getDialogs().isShowing());
}

} // namespace
} // namespace kvex::sevo::test
