// The road from the device model's worker to the message thread: values published on other
// threads reach the chain in publication order, through posted tasks only, and a chain destroyed
// while they keep coming is left alone.
#include "support/ChainRig.h"
#include "support/Reports.h"

#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace
{
using chaintest::chainReport;
using chaintest::ChainRig;
using chaintest::factoryPreset;
using kvex::sevo::interface::AmpIndex;
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::SignalChain;

// A worker publishes while this thread pumps. The listener runs on the pumping thread only, so the
// list of shown slots needs no lock.
TEST(ChainThreads, ReportsFromAnotherThreadArriveInOrder)
{
    ChainRig rig;
    const auto device = rig.manager.currentDevice().lock();
    ASSERT_TRUE(device);
    std::vector<AmpIndex> shown;
    const auto connection = rig.chain->active.connect([&](const SignalChain::Active&)
                                                      { shown.push_back(rig.chain->activeIndex.value); });

    // Filled before the worker starts and only read afterwards, so both threads may use it freely.
    std::vector<AmpIndex> published;
    for (int i = 0; i < 120; ++i)
    {
        // Slots 0 to 59, twice over. Neighbours always differ, so a swapped pair would show in the
        // comparison.
        published.push_back(i % 60);
    }
    std::thread worker(
        [&]
        {
            for (const auto slot : published)
            {
                device->modelObservable().publishCurrentSignalChain(
                    chainReport(factoryPreset(static_cast<std::size_t>(slot) % 10), slot));
                device->modelObservable().publishPresetEdited(slot % 2 == 1);
            }
        });
    ASSERT_TRUE(pumpUntil([&] { return shown.size() == published.size(); }));
    worker.join();
    // The wait ends with the last chain report, but the edited flag published after it may still
    // be posted. Its slot is 59, which is odd, hence the true expected below.
    ASSERT_TRUE(chaintest::deliverPosted());
    EXPECT_EQ(shown, published);
    EXPECT_TRUE(rig.chain->presetEdited.value);
}

TEST(ChainThreads, ChainDestroyedWhileReportsKeepComing)
{
    ChainRig rig;
    const auto device = rig.manager.currentDevice().lock();
    ASSERT_TRUE(device);
    std::atomic<bool> stop{false};
    std::atomic<int> sent{0};
    std::thread worker(
        [&]
        {
            for (int i = 0; !stop; ++i)
            {
                device->modelObservable().publishCurrentSignalChain(
                    chainReport(factoryPreset(static_cast<std::size_t>(i % 10)), i % 60));
                device->modelObservable().publishUndoRedoState({i % 2 == 0, i % 3 == 0});
                ++sent;
            }
        });
    // Waits until a report has been applied and the worker is well under way, so the chain is
    // destroyed in the middle of the traffic.
    ASSERT_TRUE(pumpUntil([&] { return rig.chain->activeIndex.value >= 0 && sent > 50; }));
    rig.chain.reset();
    const int atDestruction = sent;
    // Fifty more rounds have to pass through the model with the chain gone.
    ASSERT_TRUE(pumpUntil([&] { return sent > atDestruction + 50; }));
    // Has to come before the join, since the worker's loop ends on this flag only.
    stop = true;
    worker.join();
    ASSERT_TRUE(chaintest::deliverPosted());
}

TEST(ChainThreads, AmplifierReportsReachTheChain)
{
    ChainRig rig;
    for (int slot = 1; slot <= 4; ++slot)
    {
        rig.amp->setPreset(slot, factoryPreset(static_cast<std::size_t>(slot)).dump());
    }
    rig.amp->setCurrent(1, false);
    ASSERT_TRUE(rig.connect());
    // Neither the current slot 1 nor a repeat, so each wait needs a new report. The amplifier's
    // slot 3 is the chain's slot 2.
    for (int slot : {3, 2, 4})
    {
        rig.amp->reportPresetLoaded(slot);
        ASSERT_TRUE(rig.waitForChain(slot - 1)) << slot;
    }
    rig.amp->reportPresetEdited(true);
    ASSERT_TRUE(pumpUntil([&] { return rig.chain->presetEdited.value; }));
    EXPECT_TRUE(rig.chain->canSave.value);
}

} // namespace
