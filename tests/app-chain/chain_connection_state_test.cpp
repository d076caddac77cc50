// The chain as the editor builds it: on the amplifier connection state, which connects by itself
// to the one amplifier attached.
#include "support/ChainRig.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "application/model/DeviceState.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::DeviceState;
using kvex::sevo::ui::SignalChain;

class OnTheConnectionState : public testing::Test
{
protected:
    OnTheConnectionState()
    {
        // Called for its side effect alone: the recorder exists before the test produces events.
        kvex::test::AnalyticsRecorder::instance();
        DeviceState::setUsbMonitorFactory([] { return std::make_unique<kvex::test::SimulatedUsbMonitor>(); });
        amp->setPreset(1, chaintest::factoryPreset(3).dump());
        amp->setCurrent(1, false);
    }
    ~OnTheConnectionState() override
    {
        // The chain was built on *state, so it goes first. The factory is static and would outlive
        // the test, so it is cleared for the tests that follow.
        chain.reset();
        state.reset();
        DeviceState::setUsbMonitorFactory({});
    }

    // Declaration order matters: the chain's initialiser uses the manager and the state, which
    // must already exist.
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp{
        std::make_shared<kvex::ampsim::SimAmplifier>(0x36)};
    kvex::sevo::interface::SevoDeviceConnectionManager manager;
    std::unique_ptr<DeviceState> state = std::make_unique<DeviceState>(manager);
    std::unique_ptr<SignalChain> chain = std::make_unique<SignalChain>(manager, *state);
};

TEST_F(OnTheConnectionState, FollowsTheConnectedAmplifier)
{
    EXPECT_TRUE(chain->saveAsRequired.value);
    // The test never calls connect; pumping alone has to bring the connection about.
    ASSERT_TRUE(pumpUntil([&] { return state->connected.value && chain->isSlotPreset.value; }));
    ASSERT_TRUE(pumpUntil([&] { return chain->active.value.nodeTree.size() == 5; }));
    EXPECT_EQ(chain->activeIndex.value, 0);
    EXPECT_FALSE(chain->saveAsRequired.value);
    ASSERT_TRUE(chain->presetName.value);
    EXPECT_EQ(chain->presetName.value->lineCount(), 2) << "a QZ name for a QZ amplifier";

    state->disconnect();
    ASSERT_TRUE(pumpUntil([&] { return !state->connected.value; }));
    // Read without pumping again: once the state shows the disconnect, the chain must have
    // followed already.
    EXPECT_FALSE(chain->isSlotPreset.value);
    EXPECT_TRUE(chain->saveAsRequired.value);
}

} // namespace
