// What the root view shows for the firmware model's, the backup and restore controllers', the
// settings' and the web account's signals.
#include "support/RootNotifyFixture.h"

#include "application/root/AmpNotifications.h"
#include "application/root/ShellRootView.h"
#include "application/ui/dialogs/BackupDialogComponent.h"
#include "application/ui/shell/CommandID.h"
#include "application/ui/toolkit/DialogResult.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "amp-sim/UpdateModeDevice.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <thread>

namespace kvex::sevo::test
{
namespace
{

using ui::AmpNotifications;
using ui::DialogResult::close;
using ui::DialogResult::confirm;
using ui::DialogResult::secondary;

// Most tests here emit the application's signals directly and read the dialog that follows. Only
// those that need a live link attach a simulated amplifier.
class RootEventsTest : public RootNotifyFixture
{
protected:
    // False when the wait runs out, so a test that needs the link has to assert on the result
    // before it relies on the connected state.
    bool synchronised()
    {
        return pumpUntil(
            [&] { return app->deviceState().connected.value && !app->deviceState().synchronising.value; });
    }

    // Emits on a thread of its own, as the firmware model may.
    static void emitElsewhere(const std::function<void()>& emit)
    {
        // The join holds the calling thread until the emission has returned. Whatever a handler
        // does directly is finished by then, while work it posted to the message thread still
        // waits for the test to pump. A handler that waited for the message thread would hang
        // here.
        std::thread worker(emit);
        worker.join();
    }
};

// Records the commands invoked through the command manager.
class RecordingTarget : public juce::ApplicationCommandTarget
{
public:
    // No further target: a command this one does not take goes nowhere else from here.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    // The command manager asks for these ids, and then for the details of each, when the target is
    // registered. A command missing here would not be known to it.
    void getAllCommands(juce::Array<juce::CommandID>& ids) override
    {
        ids.add(ui::CommandID::updateFirmware);
    }
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        // No flags, so the command counts as enabled and can be invoked.
        info.setInfo("Update", "", "", 0);
        info.commandID = id;
    }
    bool perform(const InvocationInfo& invocation) override
    {
        // Recorded in the order of the calls, repeats included, so a test can tell one invocation
        // from two. Returning true tells the manager that the command was handled.
        performed.push_back(invocation.commandID);
        return true;
    }
    std::vector<int> performed;
};

// Checks two steps on two threads: the link is dropped where the signal is emitted, while the
// dialog has to wait for the message thread.
TEST_F(RootEventsTest, AnAmplifierUpdateRequiredDisconnectsAtOnceAndPostsItsNotice)
{
    setSupportSite("https://help.example.test/");
    ampsim::ScopedAttachment<ampsim::SimAmplifier> amp(std::make_shared<ampsim::SimAmplifier>(0x37));
    build();
    ASSERT_TRUE(synchronised());
    // Clears the overlay left by the connection. The empty text expected right after the signal
    // would otherwise be that overlay's.
    root->dismissDialog();

    // As the firmware model raises it: the verdict first.
    app->firmware().compatible.set(ui::Firmware::Compatible::ampUpdateRequired);
    emitElsewhere([&] { app->firmware().ampUpdateRequired.emit(); });
    // Checked before anything is pumped, so the disconnection cannot have been left to the message
    // thread.
    EXPECT_FALSE(app->connectionManager().isConnected()) << "let go on the emitting thread";
    EXPECT_EQ(shownText(), "") << "the notice is posted";
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Amp Update Required"; }));
    EXPECT_FALSE(app->deviceState().connected.value);
    // Counts over the whole record, not just the current dialog. The verdict set before the signal
    // is what keeps the notice of a lost amplifier away.
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "Disconnected"), 0) << "only the firmware notice";

    answer(confirm); // "Next"
    EXPECT_EQ(shownText(), "To Enter Firmware Mode\nPower On Sequence");
    // The instructions are the last step on this path, and confirming them opens nothing further.
    answer(confirm);
    EXPECT_FALSE(root->getDialogs().isShowing());

    // A second notice for the other button, since answering the first one used it up.
    emitElsewhere([&] { app->firmware().ampUpdateRequired.emit(); });
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Amp Update Required"; }));
    answer(secondary); // "Help"
    EXPECT_EQ(pages->launcher().opened(), std::vector<std::string>{"https://help.example.test/SevoSupport"});
    EXPECT_FALSE(root->getDialogs().isShowing());
}

TEST_F(RootEventsTest, TheSupportNoticesOpenTheSupportPageFromEitherButton)
{
    setSupportSite("https://help.example.test/");
    build();
    // One notice: how it is raised, the heading to wait for and the words its message has to begin
    // with.
    struct Case
    {
        std::function<void()> emit;
        std::string heading;
        std::string startOfMessage;
    };
    auto& firmware = app->firmware();
    const Case cases[] = {
        {[&] { firmware.appUpdateRequired.emit(); }, "App Update Required", "Please update"},
        {[&] { firmware.unsupportedDevice.emit(interface::Device::KestrinQY); }, "Unsupported Device",
         "This amp is not supported"},
        {[&] { firmware.unsupportedDevice.emit(interface::Device::Unknown); }, "Unsupported Device",
         "This amp is not supported"},
    };
    for (const auto& c : cases)
    {
        // Three notices with two buttons each make six rounds, and each round must open exactly
        // one page.
        for (const int button : {confirm, secondary})
        {
            SCOPED_TRACE(c.heading + " " + std::to_string(button));
            // Emptied for each round, so the size checked below counts only this round's page.
            pages->launcher().clear();
            emitElsewhere(c.emit);
            ASSERT_TRUE(pumpUntil([&] { return shownText() == c.heading; }));
            EXPECT_TRUE(current()->getMessage().getText().getText().startsWith(c.startOfMessage));
            // The answer also takes the notice down. Two rows share the heading "Unsupported
            // Device", and the wait of the next round would otherwise be met by the old dialog.
            answer(button);
            EXPECT_EQ(pages->launcher().opened().size(), 1u);
        }
    }
    // The other lines are pointed to the mobile app; an unknown amplifier is not.
    emitElsewhere([&] { firmware.unsupportedDevice.emit(interface::Device::Dovra); });
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Unsupported Device"; }));
    EXPECT_TRUE(current()->getMessage().getText().getText().contains("Mobile App"));
    // Closed before the next signal, because the following notice has the same heading. The wait
    // would otherwise find this one and the check would read the wrong message.
    answer(close);
    emitElsewhere([&] { firmware.unsupportedDevice.emit(interface::Device::Unknown); });
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Unsupported Device"; }));
    EXPECT_FALSE(current()->getMessage().getText().getText().contains("Mobile App"));
}

TEST_F(RootEventsTest, AnAmplifierInUpdateModeOffersTheUpdateFromTheBuiltInImage)
{
    build();
    RecordingTarget target;
    app->commandManager().registerAllCommandsForTarget(&target);
    // Sends the application's commands to the recorder, so that accepting the offer is noted here
    // instead of starting an update.
    app->commandManager().setFirstCommandTarget(&target);

    emitElsewhere([&] { app->firmware().updateAvailable.emit(); });
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Ready to Update Amp Firmware"; }));
    answer(secondary); // "No"
    EXPECT_TRUE(target.performed.empty());

    emitElsewhere([&] { app->firmware().updateAvailable.emit(); });
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Ready to Update Amp Firmware"; }));
    answer(confirm); // "Yes"
    // Compared as a whole list: the command was invoked once, and the earlier "No" added nothing.
    EXPECT_EQ(target.performed, std::vector<int>{ui::CommandID::updateFirmware});
    // The manager keeps a plain pointer to the target, which is a local of this test, while the
    // application lives on after it.
    app->commandManager().setFirstCommandTarget(nullptr);
}

// Both devices are attached before the root is built, so the application meets them together in
// its first search.
TEST_F(RootEventsTest, TwoAmplifiersInUpdateModeAtStartGiveTheMultipleAmpsError)
{
    ampsim::ScopedAttachment<ampsim::UpdateModeDevice> first(
        std::make_shared<ampsim::UpdateModeDevice>(0x33));
    ampsim::ScopedAttachment<ampsim::UpdateModeDevice> second(
        std::make_shared<ampsim::UpdateModeDevice>(0x35));
    build();
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Multiple Amps Connected"; }));
    EXPECT_EQ(current()->getMessage().getText().getText(), AmpNotifications::multipleAmpsText);
    // The dialog is compared with the constant and the constant with the literal text, so a change
    // of wording shows up wherever it is made.
    EXPECT_EQ(
        juce::String(AmpNotifications::multipleAmpsText),
        "Only 1 amplifer may be upgraded at once.\n\nPlease disconnect all other amplifiers to perform a "
        "firmware upgrade.");
}

TEST_F(RootEventsTest, BackupResultsShowTheirTextsAndReports)
{
    build();
    auto& backup = app->backupController();
    // The pointer decides the outcome: one that holds an exception means failure, and the
    // exception's text goes under the standard message after a blank line. A null pointer means
    // success.
    backup.backupFinished.emit(std::make_exception_ptr(std::runtime_error("upload refused")));
    EXPECT_EQ(shownText(), "Backup Failed");
    EXPECT_EQ(current()->getMessage().getText().getText(),
              juce::String(AmpNotifications::backupFailedText) + "\n\nupload refused");
    ASSERT_TRUE(recorder.waitForCount("Backup Failed", 1));
    // The report carries the standard sentence alone. The text of the exception, "upload refused",
    // appears in the dialog only.
    EXPECT_EQ(
        tracked("Backup Failed").front(),
        (std::map<std::string, std::string>{
            {"message", "Something went wrong during the backup process. Please check your USB and internet "
                        "connections and try again."}}));

    backup.backupFinished.emit(nullptr);
    EXPECT_EQ(shownText(), "Backup Successful!");
    ASSERT_TRUE(recorder.waitForCount("Backup Completed", 1));
}

// The signals are emitted by the test itself, so no restore or delete runs. Each result has to
// replace the dialog before it without an answer from the user.
TEST_F(RootEventsTest, RestoreAndDeleteShowTheirProgressAndResults)
{
    build();
    auto& restore = app->restoreController();
    restore.restoreStarted.emit();
    EXPECT_EQ(shownText(), "Restore in Progress");
    ASSERT_TRUE(recorder.waitForCount("Restore Started", 1));
    restore.restoreFinished.emit(std::make_exception_ptr(std::runtime_error("bad file")));
    EXPECT_EQ(shownText(), "Restore Failed");
    EXPECT_EQ(
        current()->getMessage().getText().getText(),
        "Something went wrong during the restore process. Please check your USB and internet connections "
        "and try again.\n\nbad file");
    ASSERT_TRUE(recorder.waitForCount("Restore Failed", 1));
    // The same signal with a null pointer is the success, and its confirmation takes the place of
    // the failure notice still up.
    restore.restoreFinished.emit(nullptr);
    EXPECT_EQ(shownText(), "Restore Successful!");
    ASSERT_TRUE(recorder.waitForCount("Restore Completed", 1));

    restore.deleteStarted.emit();
    EXPECT_EQ(shownText(), "Delete in Progress");
    restore.deleteFinished.emit(std::make_exception_ptr(std::runtime_error("gone")));
    EXPECT_EQ(shownText(), "Delete Failed");
    EXPECT_EQ(current()->getMessage().getText().getText(),
              "Something went wrong during the delete process. Please check your internet connection and try "
              "again.\n\ngone");
    restore.deleteFinished.emit(nullptr);
    EXPECT_EQ(shownText(), "Delete Successful!");
}

TEST_F(RootEventsTest, ABackupRequestAsksForTheNameThenShowsProgressBehindIt)
{
    build();
    // With no edits pending the request goes straight to the dialog for the name.
    app->backupController().requestBackup();
    auto* named = dynamic_cast<ui::BackupDialogComponent*>(current());
    ASSERT_NE(named, nullptr);
    EXPECT_FALSE(named->getBackupName().empty()) << "today's time as the default name";
    // Leaves only what follows the confirmation, so shown[0] below is the first overlay of the
    // backup itself.
    shown.clear();
    answer(confirm);
    ASSERT_TRUE(recorder.waitForCount("Backup Started", 1));
    // Without an amplifier the backup fails after its overlay appeared.
    ASSERT_TRUE(pumpUntil([&] { return shownText() == "Backup Failed"; }));
    // Guards the index below and makes sure that progress and failure were two separate entries.
    ASSERT_GE(shown.size(), 2u);
    EXPECT_EQ(shown[0], "Backing up...");
    EXPECT_EQ(shown.back(), "Backup Failed");

    app->backupController().requestBackup();
    ASSERT_NE(dynamic_cast<ui::BackupDialogComponent*>(current()), nullptr);
    // Cancelling the name ends the request, with no progress overlay and no failure notice after
    // it.
    answer(secondary);
    EXPECT_FALSE(root->getDialogs().isShowing());
}

// In this prompt confirm stands for yes and close for no, and both go on to the name. Only the
// secondary code gives up the backup.
TEST_F(RootEventsTest, ABackupWithUnsavedEditsAsksFirstAndEitherAnswerLeadsToTheName)
{
    ampsim::ScopedAttachment<ampsim::SimAmplifier> amp(std::make_shared<ampsim::SimAmplifier>(0x37));
    build();
    ASSERT_TRUE(synchronised());
    for (const int answerToPrompt : {confirm, close})
    {
        SCOPED_TRACE(answerToPrompt);
        // Raised in every round, so that the second one has unsaved edits too, whatever the first
        // answer did to the flag.
        app->signalChain().presetEdited.set(true);
        app->backupController().requestBackup();
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(current()->getTitleLabel().getText(), "UNSAVED CHANGES");
        answer(answerToPrompt);
        EXPECT_NE(dynamic_cast<ui::BackupDialogComponent*>(current()), nullptr);
        // Cancels the name dialog, so no backup starts and the next round begins without a dialog.
        answer(secondary);
    }
    // The third answer needs its own request: it must end everything, so no name dialog may
    // follow.
    app->signalChain().presetEdited.set(true);
    app->backupController().requestBackup();
    answer(secondary); // the prompt's close icon
    EXPECT_FALSE(root->getDialogs().isShowing());
}

TEST_F(RootEventsTest, SettingsSavingAndConfirmations)
{
    build();
    auto& settings = app->settings();
    // The overlay follows the property: up while it is true and gone when it falls, with no answer
    // needed.
    settings.qaSlotsPending.set(true);
    EXPECT_EQ(shownText(), "Saving...");
    settings.qaSlotsPending.set(false);
    EXPECT_FALSE(root->getDialogs().isShowing());

    int confirmed = 0;
    // The three lines are the text before the backup's title, the title itself and the text after
    // it.
    const std::string message = "All presets will be overwritten by\nMy Backup\nThis cannot be undone.";
    settings.prompt.emit(ui::Settings::Prompt{"Restore Backup?", message, "Restore"}, [&] { ++confirmed; });
    EXPECT_EQ(shownText(), "Restore Backup?");
    EXPECT_EQ(current()->getConfirmButton().getButtonText(), "Restore");
    // Read only while the prompt is up, since the answer below ends the dialog this text belongs
    // to.
    const auto& shownMessage = current()->getMessage().getText();
    // Line breaks are taken out of both sides, so the dialog may break the message differently as
    // long as the words and their order are the same.
    EXPECT_EQ(shownMessage.getText().removeCharacters("\n").toStdString(),
              juce::String(message).removeCharacters("\n").toStdString());
    ASSERT_EQ(shownMessage.getNumAttributes(), 3) << "the backup's title is a part of its own";
    // Index 1 is the middle one of the three parts, "My Backup", and the one that has to stand
    // out.
    EXPECT_TRUE(shownMessage.getAttribute(1).font.isBold());
    answer(secondary);
    EXPECT_EQ(confirmed, 0);
    settings.prompt.emit(ui::Settings::Prompt{"Restore Backup?", "Your presets will be replaced.", "Restore"},
                         [&] { ++confirmed; });
    answer(confirm);
    // The counter runs across both prompts, so 1 means that the cancelled one never ran its action
    // and the confirmed one ran it once.
    EXPECT_EQ(confirmed, 1);
}

TEST_F(RootEventsTest, AFailedSignInShowsTheAccountError)
{
    build();
    // The account's message becomes the body unchanged, under the account service's name as the
    // heading.
    app->corvaneConnect().authFailed.emit("The sign-in was refused.");
    EXPECT_EQ(shownText(), "Corvane Connect");
    EXPECT_EQ(current()->getMessage().getText().getText(), "The sign-in was refused.");
}

// Builds the shell window itself instead of calling build(), as the licence window is reached
// through that window's commands.
TEST_F(RootEventsTest, TheSettingsLicenceLinkOpensTheLicenceWindow)
{
    app = std::make_unique<ui::App>();
    // Works on a reference to the application. As a local it is destroyed before the fixture's
    // application, which it needs for as long as it lives.
    auto window = std::make_unique<ui::ShellRootView>(*app);
    window->setBounds(0, 0, 1280, 800);
    app->settings().licensingRequested.emit();
    auto* licences = window->getCommands().getLicenceWindow();
    ASSERT_NE(licences, nullptr);
    EXPECT_EQ(licences->getTitleLabel().getText(), "Licensing");
    // Ending the modal state does not remove the window at once, so the test waits for the
    // commands to let go of it. The pointer must not be used after this.
    licences->exitModalState(0);
    ASSERT_TRUE(pumpUntil([&] { return window->getCommands().getLicenceWindow() == nullptr; }));
}

} // namespace
} // namespace kvex::sevo::test
