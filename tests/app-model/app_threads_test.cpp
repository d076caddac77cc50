// The model root against the simulated amplifier and the loopback analytics service: launch and
// quit reports, the disconnection on quit (with and without waiting for the device model), the
// resume from sleep and the "Rescan" action.
#include "application/root/App.h"

#include "support/MessageThreadTest.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "amp-sim/UpdateModeDevice.h"
#include "common/LogCapture.h"
#include "common/Waiting.h"
#include "sevo-sdk/model/PresetListModel.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace kvex::test
{
namespace
{

using ampsim::ScopedAttachment;
using ampsim::SimAmplifier;
using ampsim::UpdateModeDevice;
using sevo::interface::DeviceInfo;
using sevo::ui::App;

// The search below compares whole messages, so this text must equal the logged line exactly. One
// quit test expects it to appear, which gives meaning to the tests that expect it to be absent.
const char* const quitFailure = "Failed to wait for disconnection on quit!";

// Counts the connection manager's reports; the counts outlive the manager.
struct ConnectionCounts
{
    std::atomic<int> opened{0};
    std::atomic<int> disconnected{0};

    // Both callbacks hold the shared pointer by value, so the counts live as long as the
    // subscriptions, and the copy returned to the fixture keeps them readable after the App is
    // gone. The raw pointer only serves as the subscriber's key.
    static std::shared_ptr<ConnectionCounts> of(App& app)
    {
        auto counts = std::make_shared<ConnectionCounts>();
        auto& observable = app.connectionManager().connectionObservable();
        // Never unsubscribed: the subscriptions end with the manager.
        observable.subscribeDeviceOpened(counts.get(), [counts](const bool&) { ++counts->opened; });
        observable.subscribeDeviceDisconnected(counts.get(),
                                               [counts](const DeviceInfo&) { ++counts->disconnected; });
        return counts;
    }
};

// True only when one element equals the text in full; a line that merely contains it does not
// count.
bool contains(const std::vector<std::string>& lines, const std::string& text)
{
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

class AppTest : public MessageThreadTest
{
protected:
    // Ends the App while the log capture, the counts and the base fixture still exist. A test that
    // has already quit leaves an empty pointer, and resetting that does nothing.
    ~AppTest() override { app.reset(); }

    // The counts are subscribed before control returns to the test, so whatever is published while
    // the test pumps messages is counted. Called twice, it would build the second App before
    // destroying the first.
    App& makeApp()
    {
        app = std::make_unique<App>();
        counts = ConnectionCounts::of(*app);
        return *app;
    }

    // Both conditions are needed: the link counts as connected while the initial synchronisation
    // is still running, which is the very state the stalled tests rely on.
    bool connectedAndSynchronised()
    {
        return pumpUntil(
            [&] { return app->deviceState().connected.value && !app->deviceState().synchronising.value; });
    }

    // An amplifier whose answers stop once the sync has asked for slot 5: its initial
    // synchronisation stays unfinished with the first presets already in the model's list.
    static std::shared_ptr<SimAmplifier> stallingAmplifier()
    {
        auto amp = std::make_shared<SimAmplifier>(0x37);
        // The script is kept by the amplifier itself, so it captures a plain pointer; a shared one
        // would make the amplifier own itself and never be freed.
        SimAmplifier* raw = amp.get();
        amp->setScript(
            [raw](const CorvaneMessageQZ& request) -> std::optional<SimAmplifier::Answer>
            {
                if (request.has_retrievepreset() && request.retrievepreset().slot() == 5)
                    raw->holdAnswers(true);
                return std::nullopt;
            });
        return amp;
    }

    // A failed ASSERT leaves only this helper, not the calling test, and it requires the helper to
    // return void.
    void startStalledSync()
    {
        makeApp();
        ASSERT_TRUE(pumpUntil(
            [&] { return app->deviceState().connected.value && !app->presetBankModel().presets().empty(); }));
        // Makes sure the stall worked. With a finished synchronisation the quit would have nothing
        // to wait for, and the tests built on this would pass or fail for another reason.
        ASSERT_TRUE(app->deviceState().synchronising.value);
    }

    // Declared before the App and so destroyed after it: what the App logs while quitting is still
    // captured.
    LogCapture log;
    std::unique_ptr<App> app;
    std::shared_ptr<ConnectionCounts> counts;
};

TEST_F(AppTest, LaunchIsReportedWithTheBuildAndTheContext)
{
    makeApp();
    awaitTracked("App Launched", 1);
    const auto launched = analytics().tracked("App Launched");
    ASSERT_EQ(launched.size(), 1u);
    // Comparing the whole map also shows that no property besides the version is sent.
    EXPECT_EQ(tracked("App Launched").front(),
              (std::map<std::string, std::string>{{"app_version", "1.0.2.8622"}}));
    EXPECT_TRUE(launched.front().body.contains("context"));
}

TEST_F(AppTest, QuitWithoutAnAmplifierReportsAndDisconnectsNothing)
{
    makeApp();
    drain();
    app.reset();
    // Sent synchronously: recorded before the destructor returned.
    EXPECT_EQ(analytics().count("App Quit"), 1u);
    EXPECT_FALSE(analytics().tracked("App Quit").front().body.contains("context"));
    EXPECT_EQ(counts->disconnected, 0);
}

TEST_F(AppTest, QuitWhileConnectedAndSynchronisedDisconnectsOnceWithoutWaiting)
{
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>(0x37));
    makeApp();
    ASSERT_TRUE(connectedAndSynchronised());
    app.reset();
    EXPECT_EQ(counts->disconnected, 1);
    EXPECT_EQ(counts->opened, 1);
    // A report that should not exist can only be counted as absent once the requests under way
    // have arrived.
    analytics().settle();
    EXPECT_EQ(analytics().count("Error - Disconnect on Quit"), 0u);
    EXPECT_FALSE(contains(log.messages(spdlog::level::err), quitFailure));
}

TEST_F(AppTest, QuitDuringTheInitialSyncWaitsForTheModelToEmptyItsList)
{
    ScopedAttachment<SimAmplifier> amp(stallingAmplifier());
    startStalledSync();
    // Shared with the callback, which runs while the App is being destroyed. The flag rises for a
    // null list as well as for an empty one.
    auto emptied = std::make_shared<std::atomic<bool>>(false);
    auto device = app->connectionManager().currentDevice().lock();
    ASSERT_TRUE(device);
    device->modelObservable().subscribePresetList(emptied.get(),
                                                  [emptied](const sevo::model::PublishedPresetList& list)
                                                  {
                                                      if (!list || list->size() == 0)
                                                          *emptied = true;
                                                  });
    // Still false with presets in the list, so a true value after the quit comes from the list
    // emptied by the disconnection.
    ASSERT_FALSE(*emptied);
    // The device must go with the App, as it does in the editor.
    device.reset();

    app.reset();
    // Without the wait the model would be stopped with the disconnection still queued.
    EXPECT_TRUE(*emptied);
    EXPECT_EQ(counts->disconnected, 1);
    analytics().settle();
    EXPECT_EQ(analytics().count("Error - Disconnect on Quit"), 0u);
    EXPECT_FALSE(contains(log.messages(spdlog::level::err), quitFailure));
    amp->holdAnswers(false);
}

// The order is forced: the quit waits, the worker stands at the gate, the quit gives up and
// reports the error, the opener sees the report and opens the gate, and the worker can finish.
TEST_F(AppTest, QuitGivesUpWhenTheModelDoesNotTakeTheDisconnectionIn)
{
    ScopedAttachment<SimAmplifier> amp(stallingAmplifier());
    startStalledSync();
    auto device = app->connectionManager().currentDevice().lock();
    ASSERT_TRUE(device);

    // The model's worker stops at the empty list of the disconnection until the error is reported.
    auto gate = std::make_shared<testsupport::Gate>();
    gate->close();
    device->modelObservable().subscribePresetList(gate.get(),
                                                  [gate](const sevo::model::PublishedPresetList& list)
                                                  {
                                                      // Lists that still hold presets pass straight
                                                      // through; only the empty one stops the worker.
                                                      if (!list || list->size() == 0)
                                                          gate->pass();
                                                  });
    // This needs its own thread, because the test's thread is inside the App's destructor at the
    // time the gate has to open.
    std::thread opener(
        [gate]
        {
            analytics().waitForCount("Error - Disconnect on Quit", 1);
            gate->open();
        });
    device.reset();

    app.reset();
    opener.join();
    EXPECT_EQ(analytics().count("Error - Disconnect on Quit"), 1u);
    EXPECT_TRUE(contains(log.messages(spdlog::level::err), quitFailure));
    EXPECT_EQ(counts->disconnected, 1);
    amp->holdAnswers(false);
}

TEST_F(AppTest, AResumeIsReportedAndResynchronises)
{
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>(0x37));
    auto& a = makeApp();
    ASSERT_TRUE(connectedAndSynchronised());
    ASSERT_FALSE(a.deviceState().resynchronising.value);

    a.powerManagement().resumed.emit();
    // Checked without pumping messages in between: the flag must be up by the time the signal
    // returns. The last wait of the test then sees it fall again.
    EXPECT_TRUE(a.deviceState().resynchronising.value);
    EXPECT_TRUE(contains(log.messages(spdlog::level::debug), "host resumed from suspended state"));
    awaitTracked("App Resumed", 1);
    ASSERT_EQ(analytics().count("App Resumed"), 1u);
    EXPECT_EQ(tracked("App Resumed").front(), (std::map<std::string, std::string>{}));
    EXPECT_FALSE(analytics().tracked("App Resumed").front().body.contains("context"));
    ASSERT_TRUE(pumpUntil([&] { return !a.deviceState().resynchronising.value; }));
}

TEST_F(AppTest, RescanWithAnAmplifierInUpdateModeRaisesThePromptAndOpensNothing)
{
    ScopedAttachment<UpdateModeDevice> loader(std::make_shared<UpdateModeDevice>(0x33));
    auto& a = makeApp();
    ASSERT_TRUE(pumpUntil([&] { return a.deviceState().updateModeDevices.value.size() == 1; }));
    int prompts = 0;
    // Connected only after the amplifier is listed, so the count covers the prompt raised by the
    // rescan itself and not an earlier one.
    a.firmware().updateAvailable.connect([&] { ++prompts; });
    EXPECT_TRUE(a.rescan());
    EXPECT_EQ(prompts, 1);
    // Runs whatever the rescan has posted, so that an opening started late would show in the
    // counts below.
    drain();
    EXPECT_EQ(counts->opened, 0);
    EXPECT_FALSE(a.deviceState().deviceOpen.value);
}

TEST_F(AppTest, RescanWithoutAnythingAttachedTellsTheViewsSo)
{
    auto& a = makeApp();
    drain();
    int notices = 0;
    a.deviceState().noDeviceFound.connect([&] { ++notices; });
    // The notice is counted right after the call, with no pumping, so it must be raised within the
    // rescan.
    EXPECT_FALSE(a.rescan());
    EXPECT_EQ(notices, 1);
}

} // namespace
} // namespace kvex::test
