/*
 * Exercises the device model through its real worker thread: events are queued from one or more
 * threads, and their effects are watched through subscriptions or the stub device handler. Posting
 * does not wait for an event to be applied, so tests that need a result poll for it with
 * eventually. Counters written by the callbacks are atomic because the worker and the test thread
 * share them. The later tests turn to stopping the worker and detaching the device handler while
 * events are still queued.
 */
#include "common/LogCapture.h"
#include "common/Waiting.h"
#include "support/ModelHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace kvex::sevo;
using namespace kvex::sevo::events;
using kvex::test::LogCapture;
using model::SevoDeviceModel;
using testsupport::DeviceHandlerStub;
using testsupport::eventually;
using testsupport::presetJson;

// Posts from several threads at once reach the model through its worker, in each poster's order.
TEST(DeviceModelThreads, PostsFromSeveralThreadsAreAppliedOnTheWorker)
{
    LogCapture capture;
    SevoDeviceModel model{2};
    std::atomic<int> updates{0};
    std::atomic<bool> offWorker{false};
    std::thread::id worker;
    std::mutex workerMutex;
    // Only the address matters: it is the key under which the callback is subscribed and later
    // removed.
    const int owner = 0;
    model.observable().subscribeParameterUpdate(&owner,
                                                [&](const model::ParameterModelUpdate&)
                                                {
                                                    std::lock_guard<std::mutex> lock(workerMutex);
                                                    // A default thread id stands for no thread, so the
                                                    // first update records its thread and later ones are
                                                    // compared with it. Updates applied on the posting
                                                    // threads would show up as differing ids.
                                                    if (worker == std::thread::id())
                                                    {
                                                        worker = std::this_thread::get_id();
                                                    }
                                                    else if (worker != std::this_thread::get_id())
                                                    {
                                                        offWorker = true;
                                                    }
                                                    ++updates;
                                                });
    // Both are queued before the posters start, so the preset is loaded by the time the first
    // parameter change is applied.
    model.postEvent(std::make_unique<PresetRequestedEvent>(0, presetJson(2, "FIRST   PRESET  ")));
    model.postEvent(std::make_unique<LoadPresetEvent>(0));

    std::vector<std::thread> posters;
    for (const char* parameter : {"gain", "treb", "mid", "bass"})
    {
        posters.emplace_back(
            [&model, parameter]
            {
                for (int i = 0; i < 50; ++i)
                {
                    model.postEvent(
                        std::make_unique<ParamTypeEvent<float>>(false, "amp", parameter, i / 50.0F));
                }
            });
    }
    for (auto& t : posters)
    {
        t.join();
    }
    // Four parameters with 50 changes each make 200 updates. The joins show only that everything
    // was posted, so the wait gives the worker time to apply it.
    ASSERT_TRUE(eventually([&] { return updates == 200; }));
    EXPECT_FALSE(offWorker);
    // The callback refers to locals declared after the model, which are destroyed before it, so
    // the subscription has to end here.
    model.observable().unsubscribe(&owner);
}

// A bad event in the middle: logged, and the events after it are still applied.
TEST(DeviceModelThreads, AnExceptionWhileApplyingIsLoggedAndTheWorkerGoesOn)
{
    LogCapture capture;
    SevoDeviceModel model{2};
    std::atomic<int> lists{0};
    const int owner = 0;
    model.observable().subscribePresetList(&owner, [&](const model::PublishedPresetList&) { ++lists; });
    // Subscribing replays the current list and already counts as 1. After the reset, the count
    // reflects what the events publish.
    lists = 0;
    // The list is still empty, so there are no presets to swap, and the next event carries
    // malformed JSON. Each must leave one error record, hence the 2 expected below.
    model.postEvent(std::make_unique<SwapPresetEvent>(0, 4));
    model.postEvent(std::make_unique<AuditionPresetEvent>("{not json"));
    model.postEvent(std::make_unique<PresetRequestedEvent>(0, presetJson(2, "FIRST   PRESET  ")));
    // Events are applied in order, so once the third has published its list, both errors have been
    // logged.
    ASSERT_TRUE(eventually([&] { return lists == 1; }));
    std::size_t errors = 0;
    for (const auto& r : capture.records())
    {
        errors += r.level == spdlog::level::err ? 1 : 0;
    }
    EXPECT_EQ(errors, 2u);
    EXPECT_EQ(capture.count("Event was unhandled!"), 0u) << "a failing case still counts as matched";
    model.observable().unsubscribe(&owner);
}

// The model is destroyed while posters are busy: the worker is joined first, the queue is
// dropped, and nothing touches a destroyed member.
TEST(DeviceModelThreads, DestroyingTheModelWhilePostersRunIsSafe)
{
    LogCapture capture;
    // Repeating the round gives posting and stopping several chances to interleave differently.
    for (int round = 0; round < 20; ++round)
    {
        auto model = std::make_unique<SevoDeviceModel>(2);
        model->postEvent(std::make_unique<PresetRequestedEvent>(0, presetJson(2, "FIRST   PRESET  ")));
        model->postEvent(std::make_unique<LoadPresetEvent>(0));
        SevoDeviceModel* target = model.get();
        std::atomic<bool> go{true};
        std::thread poster(
            [&]
            {
                while (go)
                {
                    target->eventHandler().post(
                        std::make_unique<ParamTypeEvent<float>>(false, "amp", "gain", 0.3F));
                    std::this_thread::yield();
                }
            });
        std::this_thread::yield();
        // Stops the worker while the poster may still be posting, so posts also arrive at a
        // stopped handler. The poster uses the raw target pointer, so it must be joined before the
        // model is reset.
        target->eventHandler().stop();
        go = false;
        poster.join();
        model.reset();
    }
}

// The model posts to the device handler from its worker while the device detaches it: after
// setDeviceEventHandler(nullptr) returns, nothing more arrives there.
TEST(DeviceModelThreads, NothingReachesADeviceHandlerOnceItIsDetached)
{
    LogCapture capture;
    SevoDeviceModel model{2};
    auto device = std::make_unique<DeviceHandlerStub>();
    model.setDeviceEventHandler(device.get());
    model.postEvent(std::make_unique<PresetRequestedEvent>(0, presetJson(2, "FIRST   PRESET  ")));
    model.postEvent(std::make_unique<LoadPresetEvent>(0));
    // A pair may send at most one event to the device, which gives the upper bound of 100. The
    // worker need not have finished the queue when the handler is detached, so fewer is also
    // correct.
    for (int i = 0; i < 100; ++i)
    {
        model.postEvent(std::make_unique<CaptureMarkerEvent>("m"));
        model.postEvent(std::make_unique<RestoreMarkerEvent>());
    }
    model.setDeviceEventHandler(nullptr);
    const std::size_t arrived = device->takePosted().size();
    EXPECT_LE(arrived, 100u);
    device.reset(); // a post after the detach would now touch freed memory
    // The worker ran on after the stub was freed, so events still queued may have been applied
    // without a device handler until this point.
    model.eventHandler().stop();
}

} // namespace

namespace
{

// A stopped model handler is never started again, and what is posted to it is never applied.
TEST(DeviceModelThreads, AStoppedHandlerStaysStoppedAndAppliesNothing)
{
    LogCapture capture;
    SevoDeviceModel model{2};
    std::atomic<int> lists{0};
    const int owner = 0;
    model.observable().subscribePresetList(&owner, [&](const model::PublishedPresetList&) { ++lists; });
    // Calling start after stop must not bring the worker back. With no worker, the checks below
    // can read the results at once instead of polling.
    model.eventHandler().stop();
    model.eventHandler().start();
    // No worker exists, so nothing can take what is posted next.
    ASSERT_FALSE(model.eventHandler().running());
    model.postEvent(std::make_unique<PresetRequestedEvent>(0, presetJson(2, "FIRST   PRESET  ")));
    model.postEvent(std::make_unique<DisconnectionEvent>());
    EXPECT_FALSE(model.eventHandler().running());
    EXPECT_EQ(lists, 1) << "only the replay of subscribing";
    EXPECT_EQ(model.presetList().size(), 0u);
    model.observable().unsubscribe(&owner);
}

} // namespace
