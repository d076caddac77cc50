// The amplifier connection state against the simulated amplifier and the simulated USB monitor:
// automatic connection, the device choice, unplugging, openings in progress, update-mode
// amplifiers and the modal states that end or start a synchronisation.
#include "application/model/DeviceState.h"

#include "support/MessageThreadTest.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "amp-sim/UpdateModeDevice.h"
#include "common/LogCapture.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/interface/SevoDeviceModelAccess.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using ampsim::ScopedAttachment;
using ampsim::SimAmplifier;
using ampsim::UpdateModeDevice;
using sevo::interface::Device;
using sevo::interface::DeviceInfo;
using sevo::interface::SevoDeviceConnectionManager;
using sevo::ui::DeviceState;

const DeviceInfo compact{7, "Kestrin QZ Compact", 0x37};
const DeviceInfo stage{8, "Kestrin QZ Stage", 0x36};
const DeviceInfo dovra{9, "Dovra QZ Compact", 0x38};

std::shared_ptr<SimAmplifier> amplifier(std::uint16_t productId)
{
    return std::make_shared<SimAmplifier>(productId);
}

// Counts what the connection manager publishes, from whichever thread publishes it.
class ConnectionCounts
{
public:
    explicit ConnectionCounts(SevoDeviceConnectionManager& manager)
        : observable(manager.connectionObservable())
    {
        observable.subscribeDeviceOpened(this, [this](const bool&) { ++opened; });
        observable.subscribeDeviceDisconnected(this, [this](const DeviceInfo&) { ++disconnected; });
    }
    ~ConnectionCounts() { observable.unsubscribe(this); }

    std::atomic<int> opened{0};
    std::atomic<int> disconnected{0};

private:
    sevo::interface::SevoDeviceConnectionObservable& observable;
};

class DeviceStateTest : public MessageThreadTest
{
protected:
    // A response time-out of 0 gives each amplifier its type's own.
    explicit DeviceStateTest(std::int64_t responseTimeoutMs = 0)
        : manager([](std::int32_t family)
                  { return std::make_unique<sevo::interface::SevoDeviceModelAccess>(family); },
                  responseTimeoutMs)
    {
    }

    DeviceState& start()
    {
        state = std::make_unique<DeviceState>(manager);
        chooseRaised = 0;
        state->chooseDevice.connect([this](const bool& up) { chooseRaised += up ? 1 : 0; });
        state->noDeviceFound.connect([this] { ++noDevice; });
        return *state;
    }

    bool connectedTo(const DeviceInfo& info)
    {
        return pumpUntil([&] { return state->connected.value && state->connectedDevice.value == info; });
    }

    // From the moment the state reports the amplifier connected, the amplifier holds its answers.
    void holdAnswersOnceConnected(SimAmplifier& sim)
    {
        state->connected.connect(
            [&sim](const bool& on)
            {
                if (on)
                    sim.holdAnswers(true);
            });
    }

    // Waits until the observer has reported the bus as it is and the refresh that follows has run.
    void settle(std::size_t normalCount)
    {
        ASSERT_TRUE(pumpUntil([&] { return state->availableDevices.value.size() == normalCount; }));
        drain();
    }

    ~DeviceStateTest() override
    {
        // The state goes first, as in the editor; the manager then closes any open link.
        state.reset();
    }

    SevoDeviceConnectionManager manager;
    ConnectionCounts counts{manager};
    std::unique_ptr<DeviceState> state;
    int chooseRaised = 0;
    int noDevice = 0;
};

TEST_F(DeviceStateTest, OneAmplifierAtStartConnectsByItself)
{
    ScopedAttachment<SimAmplifier> amp(amplifier(0x37));
    auto& s = start();
    EXPECT_EQ(s.connectingFamily.value, Device::Unknown);

    ASSERT_TRUE(connectedTo(compact));
    EXPECT_TRUE(s.deviceOpen.value);
    EXPECT_EQ(s.deviceFamily.value, Device::KestrinQZ);
    EXPECT_EQ(s.connectingFamily.value, Device::Unknown);
    EXPECT_FALSE(s.chooseDevice.value);
    EXPECT_EQ(counts.opened, 1);

    awaitTracked("Device Selected", 1);
    const auto selected = analytics().tracked("Device Selected");
    ASSERT_EQ(selected.size(), 1u);
    EXPECT_EQ(tracked("Device Selected").front(),
              (std::map<std::string, std::string>{{"selection_mode", "auto"},
                                                  {"device_name", "Kestrin QZ Compact"}}));
    EXPECT_FALSE(selected.front().body.contains("context"));
}

TEST_F(DeviceStateTest, TheInitialSynchronisationEndsWithSyncEnd)
{
    ScopedAttachment<SimAmplifier> amp(amplifier(0x38));
    auto& s = start();
    bool sawSynchronising = false;
    s.synchronising.connect([&](const bool& on) { sawSynchronising |= on; });
    ASSERT_TRUE(connectedTo(dovra));
    EXPECT_EQ(s.deviceFamily.value, Device::DovraQZ);
    ASSERT_TRUE(pumpUntil([&] { return !s.synchronising.value; }));
    EXPECT_TRUE(sawSynchronising);
    EXPECT_EQ(s.modalState.value.context, DeviceState::ModalState::syncEnd);
}

TEST_F(DeviceStateTest, TwoAmplifiersRaiseTheChoiceAndUnpluggingOneConnectsTheOther)
{
    ScopedAttachment<SimAmplifier> first(amplifier(0x37));
    ScopedAttachment<SimAmplifier> second(amplifier(0x36));
    auto& s = start();
    ASSERT_TRUE(pumpUntil([&] { return s.chooseDevice.value; }));
    settle(2);
    EXPECT_FALSE(s.connected.value);
    EXPECT_EQ(counts.opened, 0);
    analytics().settle();
    EXPECT_EQ(analytics().count("Device Selected"), 0u);

    first.detach();
    ASSERT_TRUE(connectedTo(stage));
    EXPECT_FALSE(s.chooseDevice.value);
    EXPECT_EQ(counts.opened, 1);
}

TEST_F(DeviceStateTest, ASecondAmplifierWhileConnectedRaisesTheChoiceOnce)
{
    ScopedAttachment<SimAmplifier> first(amplifier(0x37));
    auto& s = start();
    ASSERT_TRUE(connectedTo(compact));
    ASSERT_TRUE(pumpUntil([&] { return !s.synchronising.value; }));

    ScopedAttachment<SimAmplifier> second(amplifier(0x38));
    ASSERT_TRUE(pumpUntil([&] { return s.chooseDevice.value; }));
    settle(2);
    // Another look at the bus while the choice is up raises nothing new.
    EXPECT_TRUE(s.refresh());
    drain();
    EXPECT_EQ(chooseRaised, 1);
    EXPECT_TRUE(s.connected.value);
    EXPECT_EQ(s.connectedDevice.value, compact);
    EXPECT_EQ(counts.opened, 1);
    EXPECT_EQ(counts.disconnected, 0);
}

TEST_F(DeviceStateTest, AnAmplifierPluggedInWhileTheFirstOpensNeitherDisconnectsNorReopensIt)
{
    auto held = amplifier(0x37);
    held->holdAnswers(true);
    ScopedAttachment<SimAmplifier> first(held);
    auto& s = start();
    ASSERT_TRUE(pumpUntil([&] { return s.deviceOpen.value; }));
    EXPECT_FALSE(s.connected.value);
    EXPECT_EQ(s.connectingFamily.value, Device::KestrinQZ);

    ScopedAttachment<SimAmplifier> second(amplifier(0x36));
    settle(2);
    EXPECT_TRUE(s.deviceOpen.value);
    EXPECT_EQ(counts.opened, 1);
    EXPECT_EQ(counts.disconnected, 0);

    // The one opening is the one that connects once its answers flow.
    held->holdAnswers(false);
    held->releaseHeldAnswers();
    ASSERT_TRUE(connectedTo(compact));
    EXPECT_EQ(counts.opened, 1);
}

TEST_F(DeviceStateTest, ARefreshBeforeTheOpeningIsReportedDoesNotSelectAgain)
{
    ScopedAttachment<SimAmplifier> amp(amplifier(0x36));
    auto& s = start();
    // Both before the message loop has run: the second sees the link open but deviceOpen unset.
    EXPECT_TRUE(s.refresh());
    EXPECT_TRUE(s.refresh());
    ASSERT_TRUE(connectedTo(stage));
    settle(1);
    EXPECT_EQ(counts.opened, 1);
    EXPECT_EQ(counts.disconnected, 0);
    awaitTracked("Device Selected", 1);
    EXPECT_EQ(analytics().count("Device Selected"), 1u);
}

TEST_F(DeviceStateTest, UnpluggingTheConnectedAmplifierDisconnectsAndConnectFindsNothing)
{
    ScopedAttachment<SimAmplifier> amp(amplifier(0x37));
    auto& s = start();
    ASSERT_TRUE(connectedTo(compact));

    amp.detach();
    ASSERT_TRUE(pumpUntil([&] { return !s.connected.value && !s.deviceOpen.value; }));
    EXPECT_EQ(counts.disconnected, 1);
    EXPECT_EQ(s.connectedDevice.value, compact) << "the amplifier as reported at the disconnection";
    EXPECT_EQ(s.deviceFamily.value, Device::KestrinQZ) << "kept after a disconnection";
    EXPECT_EQ(s.connectingFamily.value, Device::Unknown);
    settle(0);

    int closedChooser = 0;
    s.chooseDevice.connect([&](const bool& up) { closedChooser += up ? 0 : 1; });
    EXPECT_FALSE(s.connect());
    EXPECT_EQ(noDevice, 1);
    EXPECT_EQ(closedChooser, 1) << "no amplifier notifies chooseDevice false every time";
}

TEST_F(DeviceStateTest, AnAmplifierPluggedInAgainAfterItWasLostReconnectsAndSynchronisesOnce)
{
    auto lost = std::make_unique<ScopedAttachment<SimAmplifier>>(amplifier(0x37));
    auto& s = start();
    ASSERT_TRUE(connectedTo(compact));
    ASSERT_TRUE(pumpUntil([&] { return !s.synchronising.value; }));
    lost.reset();
    ASSERT_TRUE(pumpUntil([&] { return !s.connected.value && !s.deviceOpen.value; }));

    auto sim = amplifier(0x37);
    ScopedAttachment<SimAmplifier> again(sim);
    ASSERT_TRUE(connectedTo(compact));
    ASSERT_TRUE(pumpUntil([&] { return !s.synchronising.value; }));
    EXPECT_EQ(counts.opened, 2);
    EXPECT_EQ(counts.disconnected, 1);
    // One device alone drove the new link: one synchronisation, every message well framed.
    const auto history = sim->modalHistory();
    EXPECT_EQ(std::count(history.begin(), history.end(), ::SYNC_BEGIN), 1);
    EXPECT_TRUE(sim->violations().empty());
}

TEST_F(DeviceStateTest, AnUpdateModeAmplifierIsListedAndNeverOpened)
{
    ScopedAttachment<UpdateModeDevice> loader(std::make_shared<UpdateModeDevice>(0x34));
    auto& s = start();
    ASSERT_TRUE(pumpUntil([&] { return s.updateModeDevices.value.size() == 1; }));
    EXPECT_EQ(s.updateModeDevices.value.front(), (DeviceInfo{12, "Update Firmware Dovra QZ Compact", 0x34}));
    EXPECT_FALSE(s.connect());
    drain();
    EXPECT_TRUE(s.availableDevices.value.empty());
    EXPECT_EQ(counts.opened, 0);

    loader.detach();
    ASSERT_TRUE(pumpUntil([&] { return s.updateModeDevices.value.empty(); }));
}

TEST_F(DeviceStateTest, SyncEndClearsBothSynchronisationFlags)
{
    auto sim = amplifier(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    auto& s = start();
    // Once connected, the rest of the initial sync waits: synchronising stays up.
    holdAnswersOnceConnected(*sim);
    ASSERT_TRUE(connectedTo(compact));
    EXPECT_TRUE(s.synchronising.value);
    s.resync();
    EXPECT_TRUE(s.resynchronising.value);

    sim->reportModal(::SYNC_END, ::OK);
    ASSERT_TRUE(pumpUntil([&] { return !s.synchronising.value; }));
    EXPECT_FALSE(s.resynchronising.value);
    EXPECT_EQ(s.modalState.value, (DeviceState::ModalState{false, DeviceState::ModalState::syncEnd}));
    sim->holdAnswers(false);
    sim->releaseHeldAnswers();
}

TEST_F(DeviceStateTest, UnpluggedDuringTheSyncBothSynchronisationFlagsClear)
{
    auto sim = amplifier(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    auto& s = start();
    // Connected, and the rest of the sync waits for answers that never come.
    holdAnswersOnceConnected(*sim);
    ASSERT_TRUE(connectedTo(compact));
    s.resync();
    ASSERT_TRUE(s.synchronising.value);
    ASSERT_TRUE(s.resynchronising.value);

    amp.detach();
    ASSERT_TRUE(pumpUntil([&] { return !s.connected.value; }));
    EXPECT_FALSE(s.synchronising.value);
    EXPECT_FALSE(s.resynchronising.value);
}

TEST_F(DeviceStateTest, AnInactiveFactoryRestoreEndResynchronises)
{
    auto sim = amplifier(0x36);
    ScopedAttachment<SimAmplifier> amp(sim);
    auto& s = start();
    ASSERT_TRUE(connectedTo(stage));
    ASSERT_TRUE(pumpUntil([&] { return !s.synchronising.value; }));
    ASSERT_FALSE(s.resynchronising.value);
    const auto syncBegins = [&]
    {
        const auto history = sim->modalHistory();
        return std::count(history.begin(), history.end(), ::SYNC_BEGIN);
    };
    const auto beginsBefore = syncBegins();

    // Other modal states leave the flags alone.
    sim->reportModal(::TUNER_ENABLE, ::OK);
    ASSERT_TRUE(
        pumpUntil([&] { return s.modalState.value.context == DeviceState::ModalState::tunerEnable; }));
    EXPECT_TRUE(s.modalState.value.active);
    EXPECT_FALSE(s.resynchronising.value);

    sim->reportModal(::FACTORY_RESTORE_END, ::OK);
    ASSERT_TRUE(pumpUntil([&] { return s.resynchronising.value; }));
    EXPECT_FALSE(s.modalState.value.active);
    // The resynchronisation runs to its end, which lowers the flag again.
    ASSERT_TRUE(pumpUntil([&] { return !s.resynchronising.value; }));
    EXPECT_EQ(syncBegins(), beginsBefore + 1);
}

TEST_F(DeviceStateTest, ADisconnectedAmplifierRaisesReconnecting)
{
    auto sim = amplifier(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    auto& s = start();
    ASSERT_TRUE(connectedTo(compact));
    ASSERT_TRUE(pumpUntil([&] { return !s.synchronising.value; }));
    int reconnects = 0;
    s.reconnecting.connect([&] { ++reconnects; });
    sim->reportConnectionStatus(false);
    ASSERT_TRUE(pumpUntil([&] { return reconnects >= 1; }));
}

// Only the amplifier's refusal for a factory restore under way means it is connecting again.
TEST_F(DeviceStateTest, AnUnsupportedMessageRaisesReconnectingForAFactoryRestoreOnly)
{
    auto sim = amplifier(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    auto& s = start();
    ASSERT_TRUE(connectedTo(compact));
    ASSERT_TRUE(pumpUntil([&] { return !s.synchronising.value; }));
    int reconnects = 0;
    const auto connection = s.reconnecting.connect([&] { ++reconnects; });
    // In order: each refusal that is not a factory restore is taken in before the one that is.
    for (const auto error : {UNSUPPORTED, FAILED, INVALID_PARAM, INVALID_NODE_ID, PARAM_OUT_OF_BOUNDS,
                             FACTORY_RESTORE_IN_PROGRESS})
    {
        CorvaneMessageQZ refusal;
        refusal.mutable_unsupportedmessagestatus()->set_status(error);
        sim->sendUnsolicited(refusal);
    }
    ASSERT_TRUE(pumpUntil([&] { return reconnects > 0; }));
    drain();
    EXPECT_EQ(reconnects, 1);
}

// An amplifier falling silent: every lost answer restarts the synchronisation and is announced while
// the link is open, until the loss that makes the connection manager give the amplifier up. That
// one closes the link first and announces no restart, which would cover the lost-amplifier notice.
class SilentAmplifierStateTest : public DeviceStateTest
{
protected:
    SilentAmplifierStateTest()
        : DeviceStateTest(200)
    {
    }
};

TEST_F(SilentAmplifierStateTest, EveryLossButTheLastRaisesReconnectingWhileConnected)
{
    auto sim = amplifier(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    auto& s = start();
    ASSERT_TRUE(connectedTo(compact));
    // From here no earlier loss counts towards giving up: the sync's end found the amplifier there.
    ASSERT_TRUE(pumpUntil([&] { return !s.synchronising.value; }));
    std::vector<bool> connectedAtEachNotice;
    const auto connection = s.reconnecting.connect(
        [&] { connectedAtEachNotice.push_back(s.deviceOpen.value && s.connected.value); });
    sim->silence(-1);
    s.resync();
    ASSERT_TRUE(pumpUntil([&] { return counts.disconnected == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return !s.deviceOpen.value; }));
    drain();
    EXPECT_FALSE(s.connected.value);
    EXPECT_EQ(connectedAtEachNotice.size(), SevoDeviceConnectionManager::restartLimit + 1);
    EXPECT_EQ(std::count(connectedAtEachNotice.begin(), connectedAtEachNotice.end(), false), 0)
        << "a restart was announced after the amplifier was given up";
}

TEST_F(DeviceStateTest, CallsPostedBeforeTheStateIsGoneDoNothing)
{
    ScopedAttachment<SimAmplifier> amp(amplifier(0x37));
    start();
    // The opening is reported at once and posted for the message loop, which has not run yet.
    manager.connect(compact);
    state.reset();
    drain();
    ASSERT_TRUE(pumpUntil([&] { return amp->modalHistory().size() >= 2; }));
    drain();
    EXPECT_EQ(counts.opened, 1);
}

} // namespace
} // namespace kvex::test
