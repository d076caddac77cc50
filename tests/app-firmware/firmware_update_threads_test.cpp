// The updater's two threads: the worker reporting progress into the dialog while the message thread
// polls, closes the dialog and shows the outcome, and the updater's end while the worker writes.
#include "application/ui/firmware/FirmwareUpdateDialog.h"

#include "app-support/AnalyticsRecorder.h"
#include "support/PlainDialogSources.h"
#include "support/TestImages.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimBus.h"
#include "amp-sim/UpdateModeDevice.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/toolkit/DialogComponentManager.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kvex::test
{
namespace
{

using namespace std::chrono_literals;
using ampsim::UpdateModeDevice;
using sevo::test::pumpUntil;

const sevo::interface::DeviceInfo compactTarget {
    10, "Update Firmware Kestrin QZ Compact", 0x33
};

// Puts the dialogs on a real desktop window and one amplifier on the bus for the whole test, so
// the worker and the message thread meet as they do in the application.
class UpdaterThreadsTest : public testing::Test
{
protected:
    UpdaterThreadsTest()
    {
        root.setSize(1014, 700);
        root.addChildComponent(manager.getBackdrop());
        manager.getBackdrop().setBounds(root.getLocalBounds());
        root.addToDesktop(0);
        root.setVisible(true);
    }
    // The updater ends first, since that waits for its worker, which may still be writing to the
    // amplifier; the bus is emptied only afterwards.
    ~UpdaterThreadsTest() override
    {
        updater.reset();
        ampsim::SimBus::instance().detachAll();
    }

    AnalyticsRecorder& recorder = AnalyticsRecorder::instance();
    juce::Component root;
    sevo::ui::DialogComponentManager manager;
    PlainDialogSources sources;
    sevo::ui::DialogFactory factory{sources};
    ampsim::ScopedAttachment<UpdateModeDevice> amp{
        std::make_shared<UpdateModeDevice>(UpdateModeDevice::kestrinCompactId)};
    std::unique_ptr<sevo::ui::FirmwareUpdateDialog> updater =
        std::make_unique<sevo::ui::FirmwareUpdateDialog>(manager, factory, [] { return std::string(); });
};

// Closes the dialog after about 300 of 1500 chunks, while reports keep coming. One chunk is
// 0.00067 of the image and two are 0.00133, so every second report passes the threshold of a
// thousandth and touches the dialog.
TEST_F(UpdaterThreadsTest, ProgressReportsMeetTheDialogClosingAndTheOutcome)
{
    // 1500 chunks: every second report moves the dialog.
    const auto image = TestImages::pattern(1500 * UpdateModeDevice::chunkBytes, 3);
    amp->expectImage(image);
    // The pause at chunk 700 lies well after the closing at 300, so the worker is still busy while
    // the dialog goes away.
    amp->injectFault(UpdateModeDevice::Fault::slowAck, UpdateModeDevice::chunkReport(700), 200ms);
    updater->updateFromData(image.data(), image.size(), compactTarget);
    ASSERT_TRUE(pumpUntil([this] { return amp->chunksReceived() >= 300; }, 60s));
    manager.dismiss();
    ASSERT_TRUE(pumpUntil([this] { return !updater->isFlashing(); }, 120s));
    EXPECT_EQ(amp->receivedBytes(), image);
}

TEST_F(UpdaterThreadsTest, TheUpdatersEndWaitsForTheWorker)
{
    const auto image = TestImages::pattern(600 * UpdateModeDevice::chunkBytes, 5);
    amp->expectImage(image);
    amp->injectFault(UpdateModeDevice::Fault::slowAck, UpdateModeDevice::chunkReport(200), 200ms);
    updater->updateFromData(image.data(), image.size(), compactTarget);
    ASSERT_TRUE(pumpUntil([this] { return amp->chunksReceived() >= 100; }, 60s));
    // No messages are pumped from here on, so the destructor itself has to wait for the remaining
    // chunks, the slow one at 200 among them.
    updater.reset();
    EXPECT_TRUE(amp->finished());
    EXPECT_EQ(amp->receivedBytes(), image);
}

} // namespace
} // namespace kvex::test
