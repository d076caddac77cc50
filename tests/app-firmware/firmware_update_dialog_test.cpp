// The firmware updater against the simulated amplifier in update mode: what it writes, what the
// progress dialog shows, the outcome it tells and when, and what it refuses.
#include "application/ui/firmware/FirmwareUpdateDialog.h"

#include "app-support/SimulatedUsbMonitor.h"
#include "application/model/CorvaneConnect.h"
#include "application/model/DeviceState.h"
#include "application/model/Firmware.h"
#include "application/root/FirmwareCommands.h"
#include "application/ui/shell/ShellCommands.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/RecordingUrlLauncher.h"
#include "application/platform/WebPageOpener.h"
#include "support/PlainDialogSources.h"
#include "support/TestImages.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimBus.h"
#include "amp-sim/UpdateModeDevice.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/DialogComponentManager.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/ModalDialogComponent.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using namespace std::chrono_literals;
using ampsim::ScopedAttachment;
using ampsim::UpdateModeDevice;
using Fault = UpdateModeDevice::Fault;
using Bytes = std::vector<std::uint8_t>;
using sevo::interface::DeviceInfo;
using sevo::test::pumpPending;
using sevo::test::pumpUntil;
using sevo::ui::FirmwareUpdateDialog;

// The target handed to the updater picks the amplifier, whatever is attached:
// OnlyTheChosenAmplifierIsWritten passes stageTarget while a compact is on the bus and expects no
// report to reach it.
const DeviceInfo compactTarget{10, "Update Firmware Kestrin QZ Compact", 0x33};
const DeviceInfo stageTarget{11, "Update Firmware Kestrin QZ Stage", 0x35};

constexpr const char* succeededHeading = "Update Successful!";
constexpr const char* failedHeading = "Update Failed.";
constexpr const char* supportPage = "https://127.0.0.1/SevoSupport";

// Whole chunks only, so the chunk numbers in faults and waits line up with the image. A different
// step gives different bytes, which tells two images apart: the second byte is 13 with the default
// step and 17 with step 17.
Bytes chunks(std::size_t count, int step = 13)
{
    return TestImages::pattern(count * UpdateModeDevice::chunkBytes, step);
}

class FirmwareUpdateTest : public testing::Test
{
protected:
    FirmwareUpdateTest()
    {
        // The recorder is one instance shared by the tests of a process, so events left by an
        // earlier test must go before this one counts its own.
        recorder.clear();
        root.setSize(1014, 700);
        root.addChildComponent(manager.getBackdrop());
        manager.getBackdrop().setBounds(root.getLocalBounds());
        // The dialogs take the keyboard focus: the root view is on the screen.
        root.addToDesktop(0);
        root.setVisible(true);
    }

    // The updater goes first: its end waits for a worker that is still writing, and that worker
    // needs the amplifier on the bus to finish its image. Only then are the attachments dropped
    // and the shared bus emptied for the next test.
    ~FirmwareUpdateTest() override
    {
        updater.reset();
        attachments.clear();
        ampsim::SimBus::instance().detachAll();
    }

    // The fixture keeps the attachment, so the device stays on the bus until attachments is
    // cleared or the attachment is detached. The test keeps the returned pointer and can read what
    // the device received even after that.
    std::shared_ptr<UpdateModeDevice> attach(std::uint16_t productId)
    {
        auto device = std::make_shared<UpdateModeDevice>(productId);
        attachments.push_back(std::make_unique<ScopedAttachment<UpdateModeDevice>>(device));
        return device;
    }

    // Acknowledgements that hold the worker in the middle of the image for a while: long enough to
    // act while it flashes, each well within the flasher's time-out.
    static void slowDown(UpdateModeDevice& device, std::size_t fromChunk, std::size_t count)
    {
        // Chunks are numbered from 0: fromChunk 3 with count 4 delays the fourth to the seventh
        // chunk and holds the worker for about a second in all.
        for (std::size_t chunk = fromChunk; chunk < fromChunk + count; ++chunk)
            device.injectFault(Fault::slowAck, UpdateModeDevice::chunkReport(chunk), 250ms);
    }

    // Takes a count where slowDown takes an index: after slowDown(device, 3, 4), reached(device,
    // 4) waits for chunk 3, the first one whose acknowledgement is held. Messages are pumped
    // meanwhile, so the dialog and the updater's poll keep running.
    static bool reached(const UpdateModeDevice& device, std::size_t chunksReceived)
    {
        return pumpUntil([&] { return device.chunksReceived() >= chunksReceived; }, 60s);
    }

    // The heading of the dialog shown now; empty when none shows.
    std::string shownHeading() const
    {
        const auto dialog = manager.currentDialog();
        if (!manager.isShowing() || dialog == nullptr)
            return {};
        return dialog->getHeadingLabel().getText().toStdString();
    }

    // The updater notices the worker's end in its poll on the message thread, so this has to pump
    // messages; merely sleeping would not let the flash end. The tests read the outcome dialog
    // right after it returns.
    bool waitForOutcome() const
    {
        return pumpUntil([this] { return !updater->isFlashing(); }, 120s);
    }

    // Waits for the expected number and then lets the recorder settle before counting, so an
    // outcome that is reported twice gives 2 here instead of slipping in after the check. The
    // tests use it to prove "once" and, with 0, "not at all".
    static std::size_t settledCount(const char* event, std::size_t expected)
    {
        auto& recorder = AnalyticsRecorder::instance();
        recorder.waitForCount(event, expected);
        recorder.settle();
        return recorder.count(event);
    }

    // First: the analytics client must find the recorder when anything makes it.
    AnalyticsRecorder& recorder = AnalyticsRecorder::instance();
    // Members are built from here down and destroyed in reverse. The factory refers to sources,
    // and the updater to both manager and factory, so the updater has to stay below them.
    juce::Component root;
    sevo::ui::DialogComponentManager manager;
    PlainDialogSources sources;
    sevo::ui::DialogFactory factory{sources};
    std::unique_ptr<RecordingUrlLauncher::Installation> launcher = RecordingUrlLauncher::install();
    std::vector<std::unique_ptr<ScopedAttachment<UpdateModeDevice>>> attachments;
    // The support page is given as a function, not as text, which lets
    // HelpThatCannotOpenTheSupportPageSaysWhy build updaters with a site of their own.
    std::unique_ptr<FirmwareUpdateDialog> updater =
        std::make_unique<FirmwareUpdateDialog>(manager, factory, [] { return std::string(supportPage); });
};

TEST(FirmwareProgressRule, OnlyReportsMoreThanAThousandthPastTheLastShownReachTheDialog)
{
    struct Step
    {
        float progress;
        bool shown;
    };
    const std::vector<Step> steps{
        {0.0f, false},    // the transfer's start
        {0.001f, false},  // not more than a thousandth
        {0.0011f, true},  //
        {0.0015f, false}, // measured from 0.0011, the last shown
        {0.5f, true},     //
        {0.501f, false},  // 0.501f - 0.5f falls short of 0.001f in single precision
        {0.5011f, true},  //
        {1.0f, true},
    };
    // One rule runs through all the steps because it remembers the last value it let through.
    // After 0.0011 was shown, 0.0015 is only 0.0004 further and is held back, so the expected
    // results hold for this order of steps only.
    FirmwareUpdateDialog::ProgressRule rule;
    for (const auto& step : steps)
        EXPECT_EQ(rule.shows(step.progress), step.shown) << step.progress;
}

TEST_F(FirmwareUpdateTest, ASuccessfulUpdateWritesEveryByteAndSaysSoOnce)
{
    const auto amp = attach(UpdateModeDevice::kestrinCompactId);
    const auto image = chunks(2000);
    amp->expectImage(image);

    updater->updateFromData(image.data(), image.size(), compactTarget);
    // No messages are pumped between the call and these two checks: the update counts as running
    // and its dialog is up as soon as updateFromData returns, while the image is written by the
    // worker.
    EXPECT_TRUE(updater->isFlashing());
    EXPECT_TRUE(manager.isShowing());
    ASSERT_TRUE(waitForOutcome());

    EXPECT_TRUE(amp->finished());
    EXPECT_EQ(amp->receivedBytes(), image);
    EXPECT_TRUE(amp->protocolErrors().empty());
    EXPECT_EQ(shownHeading(), succeededHeading);
    EXPECT_EQ(settledCount("Firmware Update Completed", 1), 1u);
    EXPECT_EQ(AnalyticsRecorder::instance().count("Firmware Update Failed"), 0u);
    const auto completed = AnalyticsRecorder::instance().tracked("Firmware Update Completed");
    // An assertion rather than an expectation, because front() on an empty list would be undefined
    // behaviour.
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed.front().properties.value("firmware_version", ""), "2.0.6");
}

// One way for an update to fail. A case uses one of fault, unplug and nullImage and leaves the
// others off; message is the text expected in the "message" property of the failure event.
struct FailureCase
{
    const char* label;
    std::optional<Fault> fault; // on the sixth chunk
    bool unplug;
    bool nullImage;
    const char* message;
};

TEST_F(FirmwareUpdateTest, AFailedUpdateSaysSoOnceWithTheFlashersText)
{
    const std::vector<FailureCase> cases{
        {"refused chunk", Fault::nack, false, false,
         "HIDFlasher::flashPayload Failed to send chunk messages!"},
        {"silent amplifier", Fault::silence, false, false,
         "HIDFlasher::flashPayload Failed to send chunk messages!"},
        {"unplugged", std::nullopt, true, false, "HIDFlasher::flashPayload Failed to send chunk messages!"},
        {"no image", std::nullopt, false, true,
         "HIDFlasher::flashFromData data and/or dataSize is incorrect"},
    };
    const auto image = chunks(400);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        // The same updater and recorder serve all the cases, so the events are cleared for each
        // one; otherwise the second case would count two failures.
        AnalyticsRecorder::instance().clear();
        auto amp = attach(UpdateModeDevice::kestrinCompactId);
        if (c.fault)
            amp->injectFault(*c.fault, UpdateModeDevice::chunkReport(5));
        // Holds chunks 5 to 8 for 250 ms each, about a second in which the amplifier can be
        // unplugged with the image still incomplete.
        if (c.unplug)
            slowDown(*amp, 5, 4);

        // The case without an image still passes the full size, so it is the null pointer alone
        // that has to be refused. That refusal arrives as a failed outcome and not as an
        // exception.
        updater->updateFromData(c.nullImage ? nullptr : image.data(), image.size(), compactTarget);
        if (c.unplug)
        {
            // Six chunks received means that chunk 5, the first slow one, has arrived, so the
            // detach falls in the middle of the 400 chunks.
            ASSERT_TRUE(reached(*amp, 6));
            attachments.back()->detach();
        }
        ASSERT_TRUE(waitForOutcome());

        EXPECT_FALSE(amp->finished());
        EXPECT_EQ(shownHeading(), failedHeading);
        EXPECT_EQ(settledCount("Firmware Update Failed", 1), 1u);
        EXPECT_EQ(AnalyticsRecorder::instance().count("Firmware Update Completed"), 0u);
        const auto failed = AnalyticsRecorder::instance().tracked("Firmware Update Failed");
        ASSERT_EQ(failed.size(), 1u);
        EXPECT_EQ(failed.front().properties.value("message", ""), c.message);
        // The version is expected even in the case that passes no image, so it cannot have been
        // read from the image bytes.
        EXPECT_EQ(failed.front().properties.value("firmware_version", ""), "2.0.6");
        // Takes this case's amplifier off the bus before the next case attaches another with the
        // same product id.
        attachments.clear();
    }
}

TEST_F(FirmwareUpdateTest, TheDialogSaysPreparingUntilTheImageHasMovedAThousandth)
{
    const auto amp = attach(UpdateModeDevice::kestrinCompactId);
    // 4000 chunks: the first four reports move the fraction by a thousandth at most.
    const auto image = chunks(4000);
    // Each chunk is 1/4000, or 0.00025, of the image. Four chunks make 0.001, which the progress
    // rule still holds back; the fifth makes 0.00125 and would be shown. Slowing chunks 3 to 6
    // keeps the transfer below that point while the dialog is read.
    slowDown(*amp, 3, 4);
    updater->updateFromData(image.data(), image.size(), compactTarget);
    // The test keeps its own pointer to the progress dialog, because by the end the manager shows
    // the outcome dialog instead and the last status and ring value are read from the old one.
    const auto dialog = std::dynamic_pointer_cast<sevo::ui::ModalDialogComponent>(manager.currentDialog());
    ASSERT_NE(dialog, nullptr);

    // The fourth chunk is in, so the reports of the first three (and perhaps the fourth) were made.
    ASSERT_TRUE(reached(*amp, 4));
    // Runs what the worker's reports may have queued for the message thread. Without it, an
    // unchanged dialog could simply mean that the updates had not been delivered yet.
    pumpPending();
    EXPECT_EQ(dialog->getStatusLabel().getText(), "Preparing...");
    EXPECT_EQ(dialog->getProgressRing().getProgress(), -1.0);

    ASSERT_TRUE(waitForOutcome());
    pumpPending();
    EXPECT_EQ(dialog->getStatusLabel().getText(), "Updating...");
    EXPECT_EQ(dialog->getProgressRing().getProgress(), 1.0);
    EXPECT_EQ(shownHeading(), succeededHeading);
}

TEST_F(FirmwareUpdateTest, AProgressDialogGoneMidFlashLeavesTheOutcomeToTheWorker)
{
    const auto amp = attach(UpdateModeDevice::kestrinCompactId);
    const auto image = chunks(600);
    amp->expectImage(image);
    // Twelve slow chunks, about three seconds, leave room for the dialog to close and for a poll
    // before the image is complete.
    slowDown(*amp, 3, 12);
    updater->updateFromData(image.data(), image.size(), compactTarget);
    ASSERT_TRUE(reached(*amp, 4));

    manager.dismiss();
    ASSERT_TRUE(pumpUntil([this] { return !manager.isShowing(); }));
    // A poll while the image is still being written shows nothing; the update is still on.
    updater->timerCallback();
    // On a slow machine the image may be complete by now, and then an outcome may rightly show.
    // The two checks hold only while the amplifier is still being written.
    if (!amp->finished())
    {
        EXPECT_FALSE(manager.isShowing());
        EXPECT_TRUE(updater->isFlashing());
    }

    ASSERT_TRUE(waitForOutcome());
    EXPECT_TRUE(amp->finished());
    EXPECT_EQ(amp->receivedBytes(), image);
    EXPECT_EQ(shownHeading(), succeededHeading);
    EXPECT_EQ(settledCount("Firmware Update Completed", 1), 1u);
    EXPECT_EQ(AnalyticsRecorder::instance().count("Firmware Update Failed"), 0u);
}

TEST_F(FirmwareUpdateTest, ASecondUpdateWhileOneFlashesIsRefused)
{
    const auto amp = attach(UpdateModeDevice::kestrinCompactId);
    const auto image = chunks(300);
    // Step 17 instead of 13 makes this image differ from the running one, so a byte of it reaching
    // the amplifier would show in the comparison at the end.
    const auto other = chunks(300, 17);
    amp->expectImage(image);
    slowDown(*amp, 3, 4);
    updater->updateFromData(image.data(), image.size(), compactTarget);
    ASSERT_TRUE(reached(*amp, 4));

    // Both ways in refuse by throwing to the caller and must leave the running update alone: the
    // first image still arrives whole, without protocol errors, and ends in success.
    EXPECT_THROW(updater->updateFromData(other.data(), other.size(), compactTarget), std::logic_error);
    EXPECT_THROW(updater->updateFromFile(juce::File("/tmp/other.bin"), compactTarget), std::logic_error);

    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(amp->receivedBytes(), image);
    EXPECT_TRUE(amp->protocolErrors().empty());
    EXPECT_EQ(shownHeading(), succeededHeading);
}

TEST_F(FirmwareUpdateTest, DestroyingTheUpdaterMidFlashWaitsForTheWholeImage)
{
    const auto amp = attach(UpdateModeDevice::kestrinCompactId);
    const auto image = chunks(300);
    amp->expectImage(image);
    slowDown(*amp, 3, 4);
    updater->updateFromData(image.data(), image.size(), compactTarget);
    ASSERT_TRUE(reached(*amp, 4));

    // The destructor blocks until the worker has written the rest, slow chunks included. No
    // messages are pumped afterwards, so finished() already has to be true when reset() returns;
    // stopping halfway would leave the amplifier with part of an image.
    updater.reset();
    EXPECT_TRUE(amp->finished());
    EXPECT_EQ(amp->receivedBytes(), image);
    EXPECT_EQ(settledCount("Firmware Update Failed", 0), 0u);
}

TEST_F(FirmwareUpdateTest, OnlyTheChosenAmplifierIsWritten)
{
    // The image was chosen for the larger model; the smaller one is what is attached now.
    const auto swappedIn = attach(UpdateModeDevice::kestrinCompactId);
    const auto image = chunks(100);
    updater->updateFromData(image.data(), image.size(), stageTarget);
    ASSERT_TRUE(waitForOutcome());
    // Not one report may reach the wrong model. Checking the received image alone would miss a
    // report sent before the mismatch was noticed.
    EXPECT_EQ(swappedIn->reportsSeen(), 0u);
    EXPECT_EQ(shownHeading(), failedHeading);
    ASSERT_EQ(settledCount("Firmware Update Failed", 1), 1u);
    EXPECT_EQ(AnalyticsRecorder::instance()
                  .tracked("Firmware Update Failed")
                  .front()
                  .properties.value("message", ""),
              "HIDFlasher::flashPayload Device Not In Flash Mode");

    // No amplifier chosen at all: refused before anything starts.
    EXPECT_THROW(updater->updateFromData(image.data(), image.size(), DeviceInfo{}), std::invalid_argument);
    EXPECT_FALSE(updater->isFlashing());
}

// One updater runs three updates, from memory, from a file and from memory again, so a source kept
// from the update before would show as wrong bytes. Steps 3, 5 and 7 make the images differ from
// their second byte on.
TEST_F(FirmwareUpdateTest, EachUpdateWritesItsOwnSource)
{
    const auto amp = attach(UpdateModeDevice::kestrinCompactId);
    const auto first = chunks(64, 3);
    const auto fromFile = chunks(64, 5);
    const auto last = chunks(64, 7);
    const auto file = juce::File::createTempFile(".bin");
    ASSERT_TRUE(file.replaceWithData(fromFile.data(), fromFile.size()));

    struct Update
    {
        const char* label;
        // A reference, so that the loop can tell the file's case by comparing addresses; with a
        // copy here, the comparison with fromFile would never match.
        const Bytes& expected;
    };
    for (const Update& update :
         {Update{"memory", first}, Update{"file after memory", fromFile}, Update{"memory after file", last}})
    {
        SCOPED_TRACE(update.label);
        amp->expectImage(update.expected);
        if (&update.expected == &fromFile)
            updater->updateFromFile(file, compactTarget);
        else
            updater->updateFromImage(update.expected, compactTarget);
        // The wait belongs inside the loop, since an update started while another flashes is
        // refused.
        ASSERT_TRUE(waitForOutcome());
        EXPECT_EQ(amp->receivedBytes(), update.expected);
        EXPECT_EQ(shownHeading(), succeededHeading);
    }
    file.deleteFile();
}

// One answer to an outcome dialog: succeed decides which outcome is brought about, and result is
// the code the dialog is closed with.
struct AnswerCase
{
    const char* label;
    bool succeed;
    int result;
    bool opensSupportPage;
};

TEST_F(FirmwareUpdateTest, HelpOnEitherOutcomeOpensTheSupportPage)
{
    const std::vector<AnswerCase> cases{
        {"help after success", true, sevo::ui::DialogResult::secondary, true},
        {"ok after success", true, sevo::ui::DialogResult::confirm, false},
        {"help after failure", false, sevo::ui::DialogResult::secondary, true},
        {"close icon after failure", false, sevo::ui::DialogResult::close, false},
    };
    const auto image = chunks(32);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        launcher->launcher().clear();
        // A case that should fail attaches nothing, so the updater finds no amplifier to write.
        if (c.succeed)
            attach(UpdateModeDevice::kestrinCompactId);
        updater->updateFromData(image.data(), image.size(), compactTarget);
        ASSERT_TRUE(waitForOutcome());
        const auto outcome = manager.currentDialog();
        ASSERT_NE(outcome, nullptr);
        EXPECT_EQ(shownHeading(), c.succeed ? succeededHeading : failedHeading);

        // Stands in for the user's click. The result is handled later on the message thread, so
        // the wait below must come before the list of opened pages is read.
        outcome->exitModalState(c.result);
        ASSERT_TRUE(pumpUntil([this] { return !manager.isShowing(); }));
        EXPECT_EQ(launcher->launcher().opened(),
                  c.opensSupportPage ? std::vector<std::string>{supportPage} : std::vector<std::string>{});
        // The next case may need an empty bus to fail, so the amplifier of this one must not stay.
        attachments.clear();
    }
}

// "Help" on a result dialog that cannot open the support page tells why in a notice of its own: no
// support site on this computer, no opener, or an opener that failed.
TEST_F(FirmwareUpdateTest, HelpThatCannotOpenTheSupportPageSaysWhy)
{
    struct Case
    {
        const char* label;
        std::string site;
        RecordingUrlLauncher::Outcome outcome;
        std::string message;
    };
    const std::vector<Case> cases{
        {"no support site", "", RecordingUrlLauncher::Outcome::opens,
         "This computer has no address for the support site, so the support page cannot be opened.\n\nThe "
         "address is set as \"supportSiteBase\" in the file services.json (\"Web services\" in the README "
         "tells how):\n" +
             sevo::ui::WebPageOpener::settingsFileText()},
        {"no opener", supportPage, RecordingUrlLauncher::Outcome::cannotStart,
         sevo::ui::WebPageOpener::openerMissingText("the support page", supportPage)},
        {"failing opener", supportPage, RecordingUrlLauncher::Outcome::failsOnExit,
         sevo::ui::WebPageOpener::openerFailedText("the support page", supportPage)},
    };
    const auto image = chunks(32);
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        launcher->launcher().setOutcome(c.outcome);
        // The site is fixed when the updater is built, so each case gets a new one. The lambda
        // holds its own copy of the site.
        updater = std::make_unique<FirmwareUpdateDialog>(manager, factory, [site = c.site] { return site; });
        // No amplifier is attached in this test, so every update fails and offers its "Help"
        // without a device to simulate.
        updater->updateFromData(image.data(), image.size(), compactTarget);
        ASSERT_TRUE(waitForOutcome());
        ASSERT_EQ(shownHeading(), failedHeading);
        manager.currentDialog()->exitModalState(sevo::ui::DialogResult::secondary);
        // The notice is a second dialog that follows the closed outcome, so the wait is for its
        // heading; waiting only for a dialog could still find the old one.
        ASSERT_TRUE(pumpUntil([this] { return shownHeading() == "Help"; }));
        EXPECT_EQ(manager.currentDialog()->getMessage().getText().getText().toStdString(), c.message);
        manager.currentDialog()->exitModalState(sevo::ui::DialogResult::confirm);
        ASSERT_TRUE(pumpUntil([this] { return !manager.isShowing(); }));
    }
}

// Native dialogs that answer at once. The file callback runs inside the call, so a test can check
// what a browse command did as soon as perform() returns. Message boxes are kept as "title:
// message", and saving gets a juce::File without a path.
class AnsweringDialogs : public sevo::ui::NativeDialogs
{
public:
    void chooseFileToSave(const juce::String&, const juce::String&, FileCallback done) override { done({}); }
    void chooseFileToOpen(const juce::String&, const juce::String&, FileCallback done) override
    {
        done(answer);
    }
    void showMessageBox(const juce::String& title, const juce::String& message) override
    {
        boxes.emplace_back((title + ": " + message).toStdString());
    }

    juce::File answer;
    std::vector<std::string> boxes;
};

// The shell's two firmware commands joined to the firmware model and the updater, as in the window.
class FirmwareCommandsTest : public FirmwareUpdateTest
{
protected:
    // The order counts: install() puts the firmware commands into the context, and only then is
    // the context moved into ShellCommands. The updater is handed over as a function, so it is
    // looked up when a command needs it.
    FirmwareCommandsTest()
    {
        sevo::ui::ShellCommands::Context context;
        context.showError = [this](const juce::String& title, const juce::String& message)
        {
            errors.emplace_back((title + ": " + message).toStdString());
        };
        context.track = [this](const std::string& name, const nlohmann::json&)
        {
            tracked.push_back(name);
        };
        sevo::ui::FirmwareCommands::install(context, firmware,
                                            [this]() -> sevo::ui::FirmwareUpdateDialog& { return *updater; });
        commands = std::make_unique<sevo::ui::ShellCommands>(dialogs, std::move(context));
    }
    // The factory is set for the whole process, so it is cleared here to keep the simulated
    // monitor out of later tests.
    ~FirmwareCommandsTest() override { sevo::ui::DeviceState::setUsbMonitorFactory({}); }

    // Returns a value only so that it can initialise a member: monitorInstalled stands above
    // state, which puts the simulated monitor in place before DeviceState is constructed.
    static bool installMonitor()
    {
        sevo::ui::DeviceState::setUsbMonitorFactory([] { return std::make_unique<SimulatedUsbMonitor>(); });
        return true;
    }

    bool monitorInstalled = installMonitor();
    sevo::interface::SevoDeviceConnectionManager connectionManager;
    sevo::ui::CorvaneConnect corvane;
    sevo::ui::DeviceState state{connectionManager};
    // The amplifiers that wait in update mode, as the firmware model is told. It asks through a
    // function, so a test can change this list between two commands.
    std::vector<DeviceInfo> updateModes;
    // Built without the stage model's image, which gives the tests a model whose lookup fails next
    // to two whose images are there.
    TestImages images{false};
    sevo::ui::Firmware firmware{"1.0.0",
                                state,
                                connectionManager,
                                corvane,
                                &images,
                                [] { return std::vector<std::string>{}; },
                                [this]
                                {
                                    return updateModes;
                                }};
    AnsweringDialogs dialogs;
    std::vector<std::string> errors;
    std::vector<std::string> tracked;
    std::unique_ptr<sevo::ui::ShellCommands> commands;
};

const DeviceInfo dovraTarget{12, "Update Firmware Dovra QZ Compact", 0x34};

// The amplifier waits in update mode but its image is not among the built-in ones, so the command
// ends in one error: no update is tracked as started and no report is sent.
TEST_F(FirmwareCommandsTest, WithoutTheModelsImageUpdateFirmwareSaysSoAndWritesNothing)
{
    const auto stage = attach(UpdateModeDevice::kestrinStageId);
    updateModes = {stageTarget};
    commands->perform(sevo::ui::updateFirmware);
    pumpPending();
    EXPECT_EQ(errors,
              std::vector<std::string>{
                  "No Firmware Available: This editor carries no firmware image for this amplifier."});
    EXPECT_TRUE(tracked.empty());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(updater->isFlashing());
    EXPECT_EQ(stage->reportsSeen(), 0u);
}

// Before, every empty lookup said the editor carried no image for "this amplifier", also with two
// amplifiers waiting (the image was there) and with none.
TEST_F(FirmwareCommandsTest, UpdateFirmwareWithSeveralOrNoAmplifiersWaitingNeverBlamesTheImage)
{
    int multipleNotices = 0;
    // Disconnects at the end of the test, before the counter it refers to goes out of scope.
    const sevo::ui::ScopedConnection connection =
        firmware.multipleUpdateDevices.connect([&multipleNotices] { ++multipleNotices; });
    const auto compactAmp = attach(UpdateModeDevice::kestrinCompactId);
    const auto dovra = attach(UpdateModeDevice::dovraCompactId);
    updateModes = {compactTarget, dovraTarget};
    commands->perform(sevo::ui::updateFirmware);
    pumpPending();
    EXPECT_EQ(multipleNotices, 1);

    updateModes.clear();
    commands->perform(sevo::ui::updateFirmware);
    pumpPending();
    // Still 1: with no amplifier waiting, the command does not announce several. Both cases leave
    // errors empty, since neither is about a missing image.
    EXPECT_EQ(multipleNotices, 1);

    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(tracked.empty());
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_FALSE(updater->isFlashing());
    EXPECT_EQ(compactAmp->reportsSeen(), 0u);
    EXPECT_EQ(dovra->reportsSeen(), 0u);
}

TEST_F(FirmwareCommandsTest, UpdateFirmwareWritesTheBuiltInImageOfTheChosenModel)
{
    const auto dovra = attach(UpdateModeDevice::dovraCompactId);
    const auto view = images.find("dovraqz_2_0_6_bin");
    // Copied out of the view, because find() gives plain char data and the amplifier is compared
    // with unsigned bytes.
    const Bytes image(view.data, view.data + view.size);
    dovra->expectImage(image);
    updateModes = {dovraTarget};

    commands->perform(sevo::ui::updateFirmware);
    // Read before any messages are pumped: the start is tracked within perform(), not when the
    // update ends.
    EXPECT_EQ(tracked, std::vector<std::string>{"Firmware Update Started"});
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(dovra->receivedBytes(), image);
    EXPECT_EQ(shownHeading(), succeededHeading);
    EXPECT_TRUE(errors.empty());
}

TEST_F(FirmwareCommandsTest, BrowseFirmwareWritesAFileThatFitsAndRefusesOthers)
{
    const auto compact = attach(UpdateModeDevice::kestrinCompactId);
    const auto fits = chunks(100);
    const auto file = juce::File::createTempFile(".bin");
    ASSERT_TRUE(file.replaceWithData(fits.data(), fits.size()));
    dialogs.answer = file;
    const std::string refused = "Update Failed: Could not start the firmware upate process!\n\n";

    updateModes = {compactTarget, stageTarget};
    commands->perform(sevo::ui::browseFirmware);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(dialogs.boxes.back(),
              refused + "2 amplifiers wait in firmware-update mode. Attach only the one to update.");
    EXPECT_FALSE(updater->isFlashing());

    updateModes = {compactTarget};
    compact->expectImage(fits);
    // Two slow chunks hold the worker for about half a second, enough for the two further commands
    // to meet a running update.
    slowDown(*compact, 3, 2);
    commands->perform(sevo::ui::browseFirmware);
    EXPECT_TRUE(updater->isFlashing());
    // A second one while it flashes.
    commands->perform(sevo::ui::updateFirmware);
    commands->perform(sevo::ui::browseFirmware);
    // One box from the refusal with two amplifiers and one from each of the two commands just
    // given; the browse that started the update added none.
    ASSERT_EQ(dialogs.boxes.size(), 3u);
    EXPECT_EQ(dialogs.boxes.back(), refused + "A firmware update is already running.");
    ASSERT_TRUE(waitForOutcome());
    EXPECT_EQ(compact->receivedBytes(), fits);
    EXPECT_EQ(shownHeading(), succeededHeading);
    file.deleteFile();
}

} // namespace
} // namespace kvex::test
