// What the editor's views use of the device layer, used the way a view does: the current device
// through the connection manager's weak reference, every published value through the device's
// model observable, subscriptions ended by a guard, the typed helpers of the device object.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "common/Waiting.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"
#include "sevo-sdk/model/PresetListModel.h"
#include "support/SimLink.h"
#include "support/StandInModel.h"
#include "support/WireText.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using kvex::ampsim::ScopedAttachment;
using kvex::ampsim::SimAmplifier;
using kvex::sevo::interface::DeviceInfo;
using kvex::sevo::interface::FirmwareCompatibility;
using kvex::sevo::interface::SevoDeviceBase;
using kvex::sevo::interface::SevoDeviceConnectionManager;
using kvex::sevo::interface::SevoDeviceQZ;
using kvex::sevo::model::ObservableListenerGuard;
using kvex::sevo::model::PublishedPresetList;
using testsupport::eventually;
using testsupport::Gate;

namespace
{

// The last value equals the one the fixture's simulated amplifier is built with; change the two
// together.
const DeviceInfo compact{7, "Kestrin QZ Compact", 0x37};

// The amplifier is declared first, so it is attached before the manager exists and outlasts it
// when the fixture is torn down.
class EditorServices : public testing::Test
{
protected:
    ScopedAttachment<SimAmplifier> amp{std::make_shared<SimAmplifier>(0x37)};
    SevoDeviceConnectionManager manager;
};

TEST_F(EditorServices, CurrentDeviceIsAWeakReferenceThatFollowsTheOpenedAmplifier)
{
    // The strong reference is taken only inside the inner block. If it lived on past connect, the
    // replaced device would stay alive and the expired() check below would fail.
    std::weak_ptr<SevoDeviceBase> offline = manager.currentDevice();
    {
        const auto device = offline.lock();
        ASSERT_TRUE(device) << "a device is held before any amplifier is opened";
        EXPECT_EQ(device->deviceType(), 7);
        EXPECT_EQ(device->deviceFamily(), 2);
        EXPECT_FALSE(device->supportsDeleteNode("stomp"));
        EXPECT_TRUE(device->supportsReplaceNode("stomp"));
    }

    manager.connect(compact);
    const auto opened = manager.currentDevice().lock();
    ASSERT_TRUE(opened);
    EXPECT_TRUE(offline.expired()) << "the replaced device is not kept alive by the reference";
    EXPECT_EQ(opened.get(), manager.device().get());
    manager.disconnect();
}

// A view's subscription: made on its own thread, delivered on the model's worker, ended by the
// guard while the synchronisation still publishes; nothing arrives after the guard has gone.
TEST_F(EditorServices, GuardEndsTheSubscriptionWhileValuesArePublished)
{
    manager.connect(compact);
    const auto device = manager.currentDevice().lock();
    ASSERT_TRUE(device);

    // Shared by three threads: the subscriber fills in the thread id and the guard, the model's
    // worker counts lists, and the ending thread drops the guard. The id is written before
    // subscribing and the guard is handed on by the join, so neither needs to be atomic.
    struct View
    {
        std::atomic<int> received{0};
        std::atomic<bool> onSubscriber{false};
        std::thread::id subscriberThread;
        Gate held;
        std::unique_ptr<ObservableListenerGuard> guard;
    } view;
    // Closed before anything is subscribed, so that the fifth list is sure to stop the worker
    // inside the callback.
    view.held.close();

    // Follows the list to its end, under its own key and guard.
    std::atomic<std::size_t> finalSize{0};
    // A separate key keeps this subscription running when the view's guard ends its own. Being
    // declared after finalSize, the guard is destroyed before the variable its callback writes to.
    ObservableListenerGuard watcher(device->modelObservable(), &finalSize);
    device->modelObservable().subscribePresetList(&finalSize, [&finalSize](const PublishedPresetList& list)
                                                  { finalSize = list->size(); });

    std::thread subscriber(
        [&]
        {
            view.subscriberThread = std::this_thread::get_id();
            auto& observable = device->modelObservable();
            view.guard = std::make_unique<ObservableListenerGuard>(observable, &view);
            observable.subscribePresetList(&view,
                                           [&view](const PublishedPresetList&)
                                           {
                                               // The current list is replayed during the subscribe
                                               // call, on the calling thread. Returning early keeps
                                               // it out of the count; five lists from the worker
                                               // are needed to reach the gate.
                                               if (std::this_thread::get_id() == view.subscriberThread)
                                               {
                                                   view.onSubscriber = true;
                                                   return;
                                               }
                                               if (++view.received == 5)
                                               {
                                                   view.held.pass();
                                               }
                                           });
        });
    subscriber.join();

    device->startSync();
    ASSERT_TRUE(view.held.awaitArrival()) << "the worker delivers the fifth list";
    // The reset gets its own thread so that this one stays free to open the gate. If the reset
    // waits for the delivery in progress, calling it here before open() would never return.
    std::thread ending([&view] { view.guard.reset(); });
    view.held.open();
    ending.join();
    // Read after the join, when the guard is gone. It can exceed 5 if the worker delivers more
    // lists before the ending thread gets to run, hence the loose check against 60 instead of an
    // exact number.
    const int atEnd = view.received;

    // The other subscription proves that publishing went on to the full 60 presets. Without this
    // wait, an unchanged count could simply mean that no more lists had been published yet.
    ASSERT_TRUE(eventually([&] { return finalSize == 60; })) << "the synchronisation went on to its end";
    EXPECT_EQ(view.received, atEnd) << "a list reached the view after its guard was gone";
    EXPECT_LT(atEnd, 60) << "the guard ended before the synchronisation did";
    EXPECT_TRUE(view.onSubscriber) << "the list replays to the subscribing thread";
    manager.disconnect();
}

TEST_F(EditorServices, GuardOutlivingItsDeviceEndsNothing)
{
    std::atomic<int> calls{0};
    // Declared outside the block so that it outlives the local strong reference. After connect has
    // replaced the device, the reset below runs against an observable whose device is gone and
    // must do nothing.
    ObservableListenerGuard guard;
    {
        const auto offline = manager.currentDevice().lock();
        ASSERT_TRUE(offline);
        guard = ObservableListenerGuard(offline->modelObservable(), &calls);
        offline->modelObservable().subscribeUsbGain(&calls, [&calls](const float&) { ++calls; });
    }
    manager.connect(compact);
    // The one call is the replay made while subscribing. Connecting to the amplifier adds none,
    // because the subscription belonged to the replaced device and does not carry over to the new
    // one.
    EXPECT_EQ(calls, 1) << "the replay only";
    guard.reset();
    manager.disconnect();
}

TEST_F(EditorServices, FirmwareVerdictIsHeardOnlyOnceTheVersionIsKnown)
{
    std::vector<FirmwareCompatibility> heard;
    std::mutex mutex;
    // Subscribes under the address of heard and ties the subscription to the caller's guard. The
    // callback may run on another thread than the test's, so access to the vector goes through the
    // mutex.
    const auto listen = [&](SevoDeviceBase& device, ObservableListenerGuard& guard)
    {
        guard = ObservableListenerGuard(device.modelObservable(), &heard);
        device.modelObservable().subscribeFirmwareCompatibility(&heard,
                                                                [&](const FirmwareCompatibility& verdict)
                                                                {
                                                                    std::lock_guard<std::mutex> lock(mutex);
                                                                    heard.push_back(verdict);
                                                                });
    };

    ObservableListenerGuard offlineGuard;
    listen(*manager.currentDevice().lock(), offlineGuard);
    {
        std::lock_guard<std::mutex> lock(mutex);
        EXPECT_TRUE(heard.empty()) << "no verdict before an amplifier was asked";
    }

    // Set before connecting, so the device already meets the newer version when it asks.
    // Subscribing after connect is no race: the verdict is either replayed or delivered later, and
    // the wait below accepts both.
    amp->setFirmwareVersion("2.1.0");
    manager.connect(compact);
    ObservableListenerGuard openedGuard;
    listen(*manager.currentDevice().lock(), openedGuard);
    ASSERT_TRUE(eventually(
        [&]
        {
            std::lock_guard<std::mutex> lock(mutex);
            return !heard.empty();
        }));
    // Declared after both guards, so it is released before they end their subscriptions. A
    // callback still waiting for the mutex can then finish.
    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(heard.front(), FirmwareCompatibility::firmwareTooNew);
}

// The device's typed helpers, as the editing views call them, on a device without a connection.
class DeviceHelpers : public testing::Test
{
protected:
    // Uses the simulated transport directly, with no manager and no synchronisation. The value 2
    // is the family that belongs to type 7 and is used for the model and the factory presets
    // alike.
    DeviceHelpers()
    {
        auto owned = std::make_unique<devicetest::StandInModel>(2);
        model = owned.get();
        device =
            std::make_shared<SevoDeviceQZ>(7, std::move(owned), sim.transport(), sim.translator(), 30000);
        device->loadFactoryPresets(2);
    }
    ~DeviceHelpers() override { device.reset(); }

    devicetest::SimLink sim;
    devicetest::StandInModel* model = nullptr;
    std::shared_ptr<SevoDeviceQZ> device;
};

// The position is 0.0 on failure, which is also a legal position, so callers have to look at the
// flag. The rows fail for different reasons: text that is no number, a name the parameter does not
// have, and an unknown unit.
TEST_F(DeviceHelpers, ParsedValueTellsFailureApartFromAPosition)
{
    struct Case
    {
        const char* unit;
        const char* parameter;
        const char* text;
        bool ok;
    };
    for (const Case& c :
         {Case{"DIRI_ShimmerVerb", "mix", "0.5", true}, Case{"DIRI_ShimmerVerb", "mix", "x", false},
          Case{"DIRI_ShimmerVerb", "interval", "fifth", true},
          Case{"DIRI_ShimmerVerb", "interval", "third", false}, Case{"DIRI_NoSuchUnit", "mix", "0.5", false}})
    {
        const auto [ok, position] = device->parseParameterValue(c.unit, c.parameter, c.text);
        EXPECT_EQ(ok, c.ok) << c.unit << " " << c.parameter << " " << c.text;
        EXPECT_GE(position, 0.0);
        EXPECT_LE(position, 1.0);
        if (!ok)
        {
            EXPECT_EQ(position, 0.0);
        }
    }
}

TEST_F(DeviceHelpers, FactoryPresetIsAuditionedByItsIndex)
{
    device->eventHandler().resumeReceiving();
    // The size is cast before the subtraction to keep the arithmetic in the index type. With 100
    // presets the last index would be 99, and the loop below would try 100 and -1.
    const kvex::sevo::interface::AmpIndex last =
        static_cast<kvex::sevo::interface::AmpIndex>(device->factoryPresets().size()) - 1;
    device->auditionFactoryPreset(last);
    ASSERT_TRUE(eventually([&] { return !sim.amp().receivedMessages().empty(); }));
    const auto sent = sim.amp().receivedMessages().front();
    ASSERT_TRUE(sent.has_auditionpreset());
    // The amplifier must receive the stored JSON of that very preset, unchanged.
    EXPECT_EQ(sent.auditionpreset().presetdata(),
              device->factoryPresets().jsonForIndex(static_cast<std::size_t>(last)));

    for (const kvex::sevo::interface::AmpIndex outside : {last + 1, kvex::sevo::interface::AmpIndex{-1}})
    {
        try
        {
            device->auditionFactoryPreset(outside);
            // ADD_FAILURE does not leave the test, so the second index is still tried and
            // prepareToClose still runs.
            ADD_FAILURE() << "index " << outside << " was accepted";
        }
        catch (const std::runtime_error& error)
        {
            EXPECT_STREQ(error.what(), "FactoryPresetsModel::jsonForIndex out of bounds");
        }
    }
    device->prepareToClose();
}

TEST_F(DeviceHelpers, UsbGainTakesADouble)
{
    device->eventHandler().resumeReceiving();
    device->setUsbGain(-7.25);
    // The value is polled because it reaches the amplifier asynchronously. Exact comparison works
    // since -7.25 has an exact binary form, so narrowing the double to a float loses nothing.
    ASSERT_TRUE(eventually([&] { return sim.amp().usbGain() == -7.25F; }));
    device->prepareToClose();
}

} // namespace
