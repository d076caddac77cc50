/*
 * Stresses Subject and ReplaySubject with several threads and checks what must hold under any
 * interleaving: a subscriber is not entered twice at once, its values do not go backwards, and its
 * callback has finished once unsubscribe returns on another thread. Some tests repeat many short
 * rounds to let unlucky timings occur. Others use a Gate to hold a callback at a known point,
 * which makes the overlap they examine certain. Final values are read after the threads that
 * produce them are joined.
 */
#include "common/Waiting.h"
#include "sevo-sdk/util/ReplaySubject.h"
#include "sevo-sdk/util/Subject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
using kvex::util::ReplaySubject;
using kvex::util::Subject;
using kvex::util::Subscription;
using testsupport::eventually;
using testsupport::Gate;

// Checks, inside a callback, that the subscriber is never entered twice at once and that its
// values only ever grow (one publisher publishing an increasing sequence).
class MonotonicSubscriber
{
public:
    // The callback captures this, so the object must neither move nor die before the subscription
    // has ended.
    std::function<void(const int&)> callback()
    {
        return [this](const int& v)
        {
            // exchange returns the previous state, so true means that another delivery had not yet
            // reached the reset at the end.
            if (inside.exchange(true))
            {
                overlapped = true;
            }
            // An equal value counts as going back too, so one that arrives twice, by replay and
            // again by publish, is caught.
            if (v <= last)
            {
                wentBack = true;
            }
            last = v;
            ++received;
            inside = false;
        };
    }

    std::atomic<bool> inside{false};
    std::atomic<bool> overlapped{false};
    std::atomic<bool> wentBack{false};
    // Starts below the smallest value used, so that an initial 0 passes the check against it.
    std::atomic<int> last{-1};
    std::atomic<int> received{0};
};

TEST(SubjectThreads, ConcurrentPublishSubscribeAndUnsubscribeStaySound)
{
    ReplaySubject<int> subject(0);
    constexpr int values = 20000;
    std::atomic<bool> publishing{true};
    std::vector<std::unique_ptr<MonotonicSubscriber>> checkers;
    // Guards checkers, which three churning threads append to.
    std::mutex checkersMutex;

    std::thread publisher(
        [&]
        {
            for (int v = 1; v <= values; ++v)
            {
                subject.publish(v);
            }
            publishing = false;
        });
    std::vector<std::thread> churners;
    for (int t = 0; t < 3; ++t)
    {
        churners.emplace_back(
            [&]
            {
                while (publishing)
                {
                    auto checker = std::make_unique<MonotonicSubscriber>();
                    const Subscription s = subject.subscribe(checker->callback());
                    std::this_thread::yield();
                    s.unsubscribe();
                    std::lock_guard<std::mutex> lock(checkersMutex);
                    // Only the pointer moves; the checker itself stays in place and lives on for
                    // the checks after the joins.
                    checkers.push_back(std::move(checker));
                }
            });
    }
    // A second publisher of other values on a plain subject whose callback subscribes and
    // unsubscribes on the first subject from inside a delivery.
    Subject<int> side;
    side.subscribe([&](const int&) { subject.subscribe([](const int&) {}).unsubscribe(); });
    std::thread sidePublisher(
        [&]
        {
            while (publishing)
            {
                side.publish(1);
            }
        });

    MonotonicSubscriber steady;
    // May happen at any point of the publishing, even after its end. The replay covers that case
    // by handing over 20000 at once, so the last value is the same either way.
    const Subscription steadySubscription = subject.subscribe(steady.callback());

    publisher.join();
    for (auto& t : churners)
    {
        t.join();
    }
    sidePublisher.join();

    EXPECT_EQ(steady.last, values) << "the steady subscriber ends on the latest value";
    EXPECT_FALSE(steady.overlapped);
    EXPECT_FALSE(steady.wentBack);
    for (const auto& c : checkers)
    {
        EXPECT_FALSE(c->overlapped);
        EXPECT_FALSE(c->wentBack);
        EXPECT_GE(c->received, 1) << "a replaying subject delivers inside subscribe";
    }
    steadySubscription.unsubscribe();
    // The steady subscription was the last one left, since the churners and the side callback end
    // their own.
    EXPECT_EQ(subject.subscriberCount(), 0u);
}

TEST(SubjectThreads, NoDeliveryStartsAfterUnsubscribeReturns)
{
    Subject<int> subject;
    std::atomic<bool> running{true};
    std::thread publisher(
        [&]
        {
            for (int v = 0; running; ++v)
            {
                subject.publish(v);
            }
        });
    std::atomic<int> late{0};
    for (int round = 0; round < 500; ++round)
    {
        auto ended = std::make_shared<std::atomic<bool>>(false);
        // The flag turns true only once unsubscribe has returned, so a callback that reads true
        // was still running after that point. Capturing the shared pointer by value keeps the flag
        // alive for as long as the callback exists.
        const Subscription s = subject.subscribe(
            [ended, &late](const int&)
            {
                if (*ended)
                {
                    ++late;
                }
            });
        std::this_thread::yield();
        s.unsubscribe();
        *ended = true;
    }
    running = false;
    publisher.join();
    EXPECT_EQ(late, 0);
}

TEST(SubjectThreads, UnsubscribeWaitsForADeliveryRunningOnAnotherThread)
{
    Subject<int> subject;
    Gate gate;
    gate.close();
    std::atomic<bool> finished{false};
    const Subscription s = subject.subscribe(
        [&](const int&)
        {
            // Holds the delivery on the publisher thread, so finished is still false when
            // unsubscribe begins.
            gate.pass();
            finished = true;
        });
    std::thread publisher([&] { subject.publish(1); });
    ASSERT_TRUE(gate.awaitArrival());

    std::atomic<bool> sawFinished{false};
    std::thread unsubscriber(
        [&]
        {
            s.unsubscribe();
            sawFinished = finished.load();
        });
    // Once the subscription reads as ended, the unsubscriber is inside its wait.
    ASSERT_TRUE(eventually([&] { return !s.isSubscribed(); }));
    // Opening the gate earlier could let the callback finish before unsubscribe was called, and
    // the test would then pass without any waiting.
    gate.open();
    unsubscriber.join();
    publisher.join();
    EXPECT_TRUE(sawFinished) << "unsubscribe returned while the callback still ran";
}

TEST(SubjectThreads, ALateReplaySubscriberNeverEndsWithAStaleValue)
{
    for (int round = 0; round < 300; ++round)
    {
        ReplaySubject<int> subject(0);
        constexpr int last = 50;
        std::atomic<bool> go{false};
        std::thread publisher(
            [&]
            {
                while (!go)
                {
                    std::this_thread::yield();
                }
                for (int v = 1; v <= last; ++v)
                {
                    subject.publish(v);
                }
            });
        MonotonicSubscriber checker;
        go = true;
        // Races with the publisher, so the replay may bring anything from 0 to 50. If it brings
        // 20, a second 20 or a late 19 from the publisher would set wentBack.
        const Subscription s = subject.subscribe(checker.callback());
        publisher.join();
        ASSERT_EQ(checker.last, last) << "round " << round;
        ASSERT_FALSE(checker.wentBack) << "round " << round;
        s.unsubscribe();
    }
}

TEST(SubjectThreads, SubscribersAgreeOnTheFinalValueWhenTwoThreadsPublish)
{
    for (int round = 0; round < 300; ++round)
    {
        Subject<int> subject;
        std::atomic<int> first{-1};
        std::atomic<int> second{-1};
        subject.subscribe([&](const int& v) { first = v; });
        subject.subscribe([&](const int& v) { second = v; });
        std::atomic<int> ready{0};
        auto publishOne = [&](int value)
        {
            // Each thread waits here until both have arrived, which brings the two publishes close
            // together.
            ++ready;
            while (ready < 2)
            {
                std::this_thread::yield();
            }
            subject.publish(value);
        };
        std::thread a(publishOne, 1);
        std::thread b(publishOne, 2);
        a.join();
        b.join();
        // Either 1 or 2 may win; only a split, such as first at 1 and second at 2, is an error.
        ASSERT_EQ(first.load(), second.load()) << "round " << round;
    }
}

TEST(SubjectThreads, AValueHandedToTheRunningThreadIsDeliveredThere)
{
    Subject<int> subject;
    Gate gate;
    gate.close();
    std::mutex seenMutex;
    std::vector<std::pair<int, std::thread::id>> seen;
    subject.subscribe(
        [&](const int& v)
        {
            // Only the first value is held at the gate, so 2 runs straight through when its turn
            // comes.
            if (v == 1)
            {
                gate.pass();
            }
            std::lock_guard<std::mutex> lock(seenMutex);
            seen.emplace_back(v, std::this_thread::get_id());
        });
    std::thread first([&] { subject.publish(1); });
    ASSERT_TRUE(gate.awaitArrival());
    // This call must return without waiting for the subscriber, because the same thread opens the
    // gate on the next line. The 2 is left for the other thread to deliver once the callback for 1
    // returns.
    subject.publish(2); // the subscriber is busy on the other thread
    gate.open();
    // Taken before the join, because a joined std::thread no longer reports the id of the thread
    // it ran.
    const auto firstId = first.get_id();
    first.join();
    // Read without the lock, since the thread expected to run both deliveries has been joined.
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].first, 1);
    EXPECT_EQ(seen[1].first, 2);
    EXPECT_EQ(seen[1].second, firstId);
}

} // namespace
