/*
 * Races publishing threads against each other, and against an owner that unsubscribes, on a
 * SevoDeviceModelObservable. The callbacks only write to atomics, which are judged after the
 * threads are joined, so the expectations must hold for any scheduling. Many short rounds give the
 * scheduler many chances to hit the critical moment.
 */
#include "sevo-sdk/model/SevoDeviceModelObservable.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
using kvex::sevo::model::SevoDeviceModelObservable;

// Two workers report the connection at once, one lost, one found: whatever the interleaving,
// every subscriber of either subject ends with the values of one and the same pair.
TEST(ModelObservableThreads, ConnectionPairsFromTwoThreadsNeverLeaveSubscribersDisagreeing)
{
    for (int round = 0; round < 300; ++round)
    {
        SevoDeviceModelObservable observable;
        const int manager = 0;
        const int deviceState = 0;
        // -1 stands for nothing delivered yet; the callbacks store 0 or 1.
        std::atomic<int> connected{-1};
        std::atomic<int> connectedSecond{-1};
        std::atomic<int> disconnected{-1};
        observable.subscribeConnected(&manager, [&](const bool& v) { connected = v; });
        observable.subscribeDisconnected(&deviceState, [&](const bool& v) { disconnected = v; });
        observable.subscribeConnected(&deviceState, [&](const bool& v) { connectedSecond = v; });
        std::atomic<int> ready{0};
        auto report = [&](bool value)
        {
            // Each worker announces itself and waits for the other, so that one does not finish
            // its reports before the other has started.
            ++ready;
            while (ready < 2)
            {
                std::this_thread::yield();
            }
            for (int i = 0; i < 5; ++i)
            {
                observable.publishConnectionStatus(value);
            }
        };
        std::thread lost(report, false);
        std::thread found(report, true);
        lost.join();
        found.join();
        ASSERT_EQ(connected.load(), connectedSecond.load()) << "round " << round;
        // Agreement means opposite values: connected 1 with disconnected 0 passes, while 1 with 1
        // would mix two reports.
        ASSERT_EQ(connected.load(), disconnected.load() == 0 ? 1 : 0) << "round " << round;
        observable.unsubscribeAll();
    }
}

// An owner ending its subscriptions while another thread publishes to them: after unsubscribe
// returns, its callbacks never run again.
TEST(ModelObservableThreads, UnsubscribeOfAnOwnerStopsDeliveriesFromOtherThreads)
{
    SevoDeviceModelObservable observable;
    std::atomic<bool> running{true};
    std::thread publisher(
        [&]
        {
            for (int i = 0; running; ++i)
            {
                observable.publishUsbGain(static_cast<float>(i));
                observable.publishClosing(i % 2 == 0);
            }
        });
    std::atomic<int> late{0};
    for (int round = 0; round < 300; ++round)
    {
        const int owner = 0;
        auto ended = std::make_shared<std::atomic<bool>>(false);
        // The flag turns true only after unsubscribe has returned, so a delivery that adds 1 ran
        // too late. The replay inside subscribe still reads false and adds 0.
        observable.subscribeUsbGain(&owner, [ended, &late](const float&) { late += *ended ? 1 : 0; });
        observable.subscribeClosing(&owner, [ended, &late](const bool&) { late += *ended ? 1 : 0; });
        std::this_thread::yield();
        observable.unsubscribe(&owner);
        *ended = true;
    }
    // Must come before the join, since the publisher loops until it sees this.
    running = false;
    publisher.join();
    EXPECT_EQ(late, 0);
}

} // namespace
