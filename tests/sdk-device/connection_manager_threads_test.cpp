// The connection manager against the simulated amplifier: listing, connecting, the restarts after
// lost answers and the disconnection after too many, the amplifier's own "not connected".
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "common/Waiting.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/interface/SevoDeviceModelAccess.h"
#include "support/StandInModel.h"
#include "support/WireText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using devicetest::StandInModel;
using kvex::ampsim::ScopedAttachment;
using kvex::ampsim::SimAmplifier;
using kvex::sevo::interface::DeviceInfo;
using kvex::sevo::interface::SevoDeviceConnectionManager;

namespace
{

// Records the manager's publications as text.
class ConnectionLog
{
public:
    // Subscribes under its own address and records each publication as the event, the device type
    // and the name, such as "connected 8 Kestrin QZ Stage". The manager must outlive the log,
    // because the destructor goes back to its observable.
    explicit ConnectionLog(SevoDeviceConnectionManager& manager)
    {
        auto& observable = manager.connectionObservable();
        observable.subscribeDeviceConnected(this, [this](const DeviceInfo& info) { add("connected", info); });
        observable.subscribeDeviceDisconnected(this,
                                               [this](const DeviceInfo& info) { add("disconnected", info); });
        observable.subscribeDeviceConnectionFailed(this,
                                                   [this](const DeviceInfo& info) { add("failed", info); });
        unsubscribe = [&observable, this]
        {
            observable.unsubscribe(this);
        };
    }
    ~ConnectionLog() { unsubscribe(); }

    std::vector<std::string> entries() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return log;
    }
    // Searches the whole log for an exact match, so an entry that is already there succeeds at
    // once. It therefore can't wait for a second occurrence of the same text. Gives false after 60
    // seconds.
    bool waitFor(const std::string& entry) const
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60),
                                [&] { return std::find(log.begin(), log.end(), entry) != log.end(); });
    }

private:
    void add(const char* what, const DeviceInfo& info)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            log.push_back(std::string(what) + " " + std::to_string(info.deviceType) + " " + info.displayName);
        }
        // Notified after the lock is released, so a woken waiter can take the mutex straight away.
        changed.notify_all();
    }

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> log;
    std::function<void()> unsubscribe;
};

class ManagerScenario : public testing::Test
{
protected:
    explicit ManagerScenario(std::int64_t timeoutMs = 30000)
        : manager(
              [this](std::int32_t family)
              {
                  auto model = std::make_unique<StandInModel>(family);
                  std::size_t index = 0;
                  {
                      std::lock_guard<std::mutex> lock(modelsMutex);
                      // The position in the order of making: 0 is the offline device's model, 1
                      // that of the first connection.
                      index = models.size();
                      models.push_back(model.get());
                  }
                  // Called with the mutex released, so a hook may call latestModel() without
                  // deadlock. The device has not received the model yet at this point.
                  if (modelMade)
                  {
                      modelMade(index);
                  }
                  return model;
              },
              timeoutMs)
    {
    }
    StandInModel& latestModel()
    {
        std::lock_guard<std::mutex> lock(modelsMutex);
        return *models.back();
    }

    // Counts over all that the amplifier has received since the test began; every start of a sync
    // sends one such message.
    std::size_t syncBegins() const
    {
        const auto wire = devicetest::wireTexts(amp->receivedMessages());
        return static_cast<std::size_t>(std::count(wire.begin(), wire.end(), "modal 0"));
    }

    // The order of these members matters. The amplifier is attached before the manager exists, and
    // the mutex, the list and the hook are ready before the manager can call the factory that uses
    // them. The log comes last, so it unsubscribes while the manager is still alive.
    ScopedAttachment<SimAmplifier> amp{std::make_shared<SimAmplifier>(0x36)};
    std::mutex modelsMutex;
    // Not owned: a pointer is good only as long as the device holding that model.
    std::vector<StandInModel*> models;
    // Called as each device's model is made, with its place in the order.
    std::function<void(std::size_t)> modelMade;
    SevoDeviceConnectionManager manager;
    ConnectionLog log{manager};
};

// What the manager lists for the amplifier attached by the fixture; the product id has to match
// the one given there.
const DeviceInfo stage{8, "Kestrin QZ Stage", 0x36};

TEST_F(ManagerScenario, ListsTheAttachedAmplifierOnce)
{
    const auto devices = manager.availableDevices();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_EQ(devices.front(), stage);
    EXPECT_TRUE(manager.devicesInUpdateMode().empty());
    EXPECT_FALSE(manager.isConnected());
    // There is a device even before any connection, so isConnected() and not a null check tells
    // whether an amplifier is there.
    ASSERT_TRUE(manager.device());
    EXPECT_EQ(manager.device()->deviceType(), 7) << "offline device";
}

TEST_F(ManagerScenario, ConnectSynchronisesAndPublishesConnected)
{
    manager.connect(stage);
    ASSERT_TRUE(log.waitFor("connected 8 Kestrin QZ Stage"));
    EXPECT_TRUE(manager.isConnected());
    EXPECT_EQ(manager.device()->deviceType(), 8);

    manager.disconnect();
    EXPECT_FALSE(manager.isConnected());
    // Read without waiting, since the disconnection is published before disconnect() returns.
    EXPECT_EQ(log.entries(),
              (std::vector<std::string>{"connected 8 Kestrin QZ Stage", "disconnected 8 Kestrin QZ Stage"}));
    manager.disconnect();
    EXPECT_EQ(log.entries().size(), 2u) << "a second disconnect publishes nothing";
}

TEST_F(ManagerScenario, UnsupportedTypesAreIgnored)
{
    // Types 10 to 12 are the update mode entries of the table at the end, and 14 is its blank
    // entry. None of these types even yields a "failed" entry, unlike a supported type whose
    // amplifier is missing.
    for (const std::int32_t type : {10, 11, 12, 13, 14, 0, 5})
    {
        manager.connect(DeviceInfo{type, "x", 0x36});
    }
    EXPECT_FALSE(manager.isConnected());
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(amp->receivedCount(), 0u);
}

TEST_F(ManagerScenario, MissingAmplifierFailsToConnect)
{
    // Type 9 can be connected to, but only product 0x36 is attached. The failure is published
    // before connect() returns, so the log is read at once.
    manager.connect(DeviceInfo{9, "Dovra QZ Compact", 0x38});
    EXPECT_EQ(log.entries(), std::vector<std::string>{"failed 9 Dovra QZ Compact"});
    EXPECT_FALSE(manager.isConnected());
}

TEST_F(ManagerScenario, AmplifierSayingItIsNotConnectedRestartsTheSync)
{
    manager.connect(stage);
    ASSERT_TRUE(log.waitFor("connected 8 Kestrin QZ Stage"));
    // The first sync must be over before the status is reported, so that the second one counted
    // below can only come from the report.
    ASSERT_TRUE(latestModel().waitForPublication("modal 0,1"));
    ASSERT_EQ(syncBegins(), 1u);
    amp->reportConnectionStatus(false);
    // The first sync already produced one of these events, so two of them show that the restarted
    // sync has got through as well.
    ASSERT_TRUE(latestModel().waitForEvents(
        [](const std::vector<std::string>& events)
        { return std::count(events.begin(), events.end(), "device Connection(true)") >= 2; }));
    EXPECT_EQ(syncBegins(), 2u);
    EXPECT_TRUE(manager.isConnected());
}

TEST_F(ManagerScenario, FlagOfADeviceNoLongerOpenIsIgnored)
{
    manager.connect(stage);
    ASSERT_TRUE(log.waitFor("connected 8 Kestrin QZ Stage"));
    auto& model = latestModel();
    manager.disconnect();
    const auto before = amp->receivedCount();
    const auto countSyncStarts = [&model]
    {
        const auto events = model.events();
        return std::count(events.begin(), events.end(), "device Modal(true,0)");
    };
    const auto syncStartsBefore = countSyncStarts();
    // A late time-out of the closed device.
    model.publishConnected(false);
    // Serves as a marker: the manager still hands out the closed device, and once this event is
    // the last one recorded, a resync started before it would be in the list too.
    manager.device()->requestConnectionStatus();
    ASSERT_TRUE(model.waitForEvents(
        [](const std::vector<std::string>& events)
        { return !events.empty() && events.back() == "device RequestConnectionStatus"; }));
    EXPECT_EQ(countSyncStarts(), syncStartsBefore) << "a resync was started";
    EXPECT_EQ(amp->receivedCount(), before);
    // Still the one connection and the one disconnection: the late flag published nothing more.
    EXPECT_EQ(log.entries().size(), 2u);
}

TEST_F(ManagerScenario, TheOfflineDeviceHasLeftTheLinkBeforeTheAmplifiersDeviceIsMade)
{
    // Made when the link has just opened, on this thread: the offline device must be quiet by then,
    // or its receive thread pumps the link beside the new device's until it is let go.
    bool offlineQuietFirst = false;
    modelMade = [&](std::size_t index)
    {
        // The offline device's model was made with the fixture, before this hook was set, so index
        // 1 is the amplifier's. The offline model must have published its closing by now, exactly
        // once.
        if (index == 1)
        {
            offlineQuietFirst = models.front()->countPublications("closing true") == 1;
        }
    };
    manager.connect(stage);
    ASSERT_TRUE(log.waitFor("connected 8 Kestrin QZ Stage"));
    EXPECT_TRUE(offlineQuietFirst);
    EXPECT_EQ(syncBegins(), 1u);
}

TEST_F(ManagerScenario, ADeviceReplacedByTheNextConnectionSendsNothingOnTheLink)
{
    manager.connect(stage);
    ASSERT_TRUE(log.waitFor("connected 8 Kestrin QZ Stage"));
    // Holding the old device keeps it alive after the manager has replaced it, and the reference
    // to its model below depends on that.
    const auto first = manager.device();
    auto& firstModel = latestModel();
    manager.disconnect();
    manager.connect(stage);
    // Waits for the number of entries: connected, disconnected, connected. Waiting for the text
    // would succeed at once on the first connection's entry.
    ASSERT_TRUE(testsupport::eventually([&] { return log.entries().size() == 3; }));
    // Lets the new device finish its sync first, or its messages would raise the count that is
    // compared below.
    ASSERT_TRUE(latestModel().waitForPublication("modal 0,1"));
    const auto before = amp->receivedCount();
    // A view that locked the old device before the new connection acts on it.
    first->requestConnectionStatus();
    ASSERT_TRUE(firstModel.waitForEvents(
        [](const std::vector<std::string>& events)
        { return !events.empty() && events.back() == "device RequestConnectionStatus"; }))
        << "handled offline";
    EXPECT_EQ(amp->receivedCount(), before);
}

// Uses a time-out of 20 ms instead of 30 seconds: twelve lost answers in a row then take about 240
// ms.
class SilentAmplifier : public ManagerScenario
{
protected:
    SilentAmplifier()
        : ManagerScenario(20)
    {
    }
};

TEST_F(SilentAmplifier, ElevenRestartsThenTheTwelfthLossDisconnects)
{
    amp->silence(-1);
    manager.connect(stage);
    ASSERT_TRUE(log.waitFor("disconnected 8 Kestrin QZ Stage"));
    EXPECT_FALSE(manager.isConnected());
    // The first sync and eleven restarts make twelve starts; the loss in the twelfth ends the
    // connection instead of starting another.
    EXPECT_EQ(syncBegins(), 12u);
    // There is no "connected" entry before it, because that is published only when a sync
    // succeeds.
    EXPECT_EQ(log.entries(), std::vector<std::string>{"disconnected 8 Kestrin QZ Stage"});
}

// Leaves out the model factory, so the manager uses its own device model, and checks that a sync
// brings all 60 presets into it.
TEST(ManagerWithTheDeviceModel, SynchronisesEveryPresetIntoTheModel)
{
    ScopedAttachment<SimAmplifier> amp{std::make_shared<SimAmplifier>(0x37)};
    SevoDeviceConnectionManager manager;
    ConnectionLog log{manager};
    manager.connect(DeviceInfo{7, "Kestrin QZ Compact", 0x37});
    ASSERT_TRUE(log.waitFor("connected 7 Kestrin QZ Compact"));
    // Casting to a reference throws if the model does not offer this access, so the test fails
    // here and not on a null pointer later.
    auto& model =
        dynamic_cast<kvex::sevo::interface::SevoDeviceModelAccess&>(manager.device()->model()).model();
    // The model changes on its own worker: read what it publishes.
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t listed = 0;
    // The address of the counter is just a unique key for the subscription; the same key ends it
    // below.
    model.observable().subscribePresetList(&listed,
                                           [&](const kvex::sevo::model::PublishedPresetList& list)
                                           {
                                               std::lock_guard<std::mutex> lock(mutex);
                                               listed = list ? list->size() : 0;
                                               changed.notify_all();
                                           });
    {
        // The count is checked under the same lock as the wait, so a time-out reports the number
        // reached. The scope ends before unsubscribing, so that a callback waiting for the mutex
        // can finish.
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(60), [&] { return listed == 60; });
        EXPECT_EQ(listed, 60u);
    }
    // The callback refers to locals of this test that are destroyed before the manager, so the
    // subscription must end here.
    model.observable().unsubscribe(&listed);
    manager.disconnect();
    EXPECT_EQ(log.entries().back(), "disconnected 7 Kestrin QZ Compact");
}

// One kind of attached product with its entry in the normal list and its entry in the update mode
// list. Type 14 with an empty name is the blank entry, for a kind that does not belong in that
// list.
struct KindCase
{
    std::int32_t kind;
    std::int32_t productId;
    DeviceInfo normal;
    DeviceInfo update;
};

class ProductTable : public testing::TestWithParam<KindCase>
{
};

TEST_P(ProductTable, KindsMapToTheirLists)
{
    const auto& c = GetParam();
    const kvex::QZDeviceEntry entry{c.kind, c.productId};
    EXPECT_EQ(SevoDeviceConnectionManager::deviceInfoForKind(entry), c.normal);
    EXPECT_EQ(SevoDeviceConnectionManager::updateModeDeviceInfoForKind(entry), c.update);
    // The blank type stands for several kinds, so it can't be turned back into one. The others
    // can: type 7 with product 0x37 gives kind 2 again.
    if (c.normal.deviceType != 14)
    {
        EXPECT_EQ(SevoDeviceConnectionManager::entryForDeviceInfo(c.normal), entry);
    }
}

// Kinds 2, 6 and 4 belong to the normal list, 1, 5 and 3 to the update mode list, and 0 to
// neither. The product id is carried over even into a blank entry: kind 1 gives {14, "", 0x33} in
// the normal list.
INSTANTIATE_TEST_SUITE_P(
    Manager, ProductTable,
    testing::Values(KindCase{2, 0x37, {7, "Kestrin QZ Compact", 0x37}, {14, "", 0x37}},
                    KindCase{6, 0x36, {8, "Kestrin QZ Stage", 0x36}, {14, "", 0x36}},
                    KindCase{4, 0x38, {9, "Dovra QZ Compact", 0x38}, {14, "", 0x38}},
                    KindCase{1, 0x33, {14, "", 0x33}, {10, "Update Firmware Kestrin QZ Compact", 0x33}},
                    KindCase{5, 0x35, {14, "", 0x35}, {11, "Update Firmware Kestrin QZ Stage", 0x35}},
                    KindCase{3, 0x34, {14, "", 0x34}, {12, "Update Firmware Dovra QZ Compact", 0x34}},
                    KindCase{0, 0x32, {14, "", 0x32}, {14, "", 0x32}}));

} // namespace
