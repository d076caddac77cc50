/*
 * Exercises the event handler's worker thread: posting order, a full queue, refused and failing
 * events, stopping, restarting and destruction. A recording subclass notes what the worker does,
 * and its gate can hold the worker inside matchEvent, which makes otherwise random timings
 * repeatable. Tests post from their own thread and then wait on afterCount, which rises once an
 * event is finished, before they read the records. Events share a counter of destroyed instances,
 * which shows whether an event was dropped, cleared or handled. Records written by the worker are
 * read as copies under a mutex.
 */
#include "common/LogCapture.h"
#include "common/Waiting.h"
#include "sevo-sdk/events/EventHandler.h"
#include "sevo-sdk/events/LoadPresetEvent.h"
#include "support/TestEvent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

namespace
{
using namespace kvex::sevo::events;
using kvex::test::LogCapture;
using testsupport::eventually;
using testsupport::Gate;
using testsupport::TestEvent;

// A handler that records what it handles, can hold the worker at a gate inside matchEvent, and
// answers "unhandled" or throws for chosen event numbers.
class RecordingHandler : public EventHandler
{
public:
    // Must run here and not be left to the base destructor: the worker calls this class's
    // overrides and uses its gate, mutex and lists, which are gone by the time the base destructor
    // runs.
    ~RecordingHandler() override { stop(); }

    bool matchEvent(std::unique_ptr<EventBase> event) override
    {
        // A foreign event type is reported as unhandled before the gate and the recording, so it
        // appears in afterCount but not in handledNumbers.
        if (!isA<TestEvent>(*event))
        {
            return false;
        }
        const int number = static_cast<TestEvent&>(*event).number;
        // Passed before the number is recorded, and without holding the mutex, so a test can still
        // read the records while the worker is held here.
        gate.pass();
        {
            std::lock_guard<std::mutex> lock(recordMutex);
            handled.push_back(number);
            threads.insert(std::this_thread::get_id());
        }
        // Comes after the recording, so an event that throws is still listed as handled.
        if (number == throwOn)
        {
            throw std::runtime_error("RecordingHandler::matchEvent refused");
        }
        return number != unhandledOn;
    }

    void afterEvent() override { ++afterCount; }

    std::vector<int> handledNumbers() const
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        return handled;
    }
    std::size_t workerThreadCount() const
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        return threads.size();
    }

    bool stopIsRequested() const { return stopRequested.load(); }
    bool isPending() const { return pending.load(); }
    // The two halves of post, to stage a post whose flag comes late.
    bool pushOnly(std::unique_ptr<EventBase> event) { return enqueue(std::move(event)); }
    // Together with pushOnly this makes a whole post; until it is called, a sleeping worker has
    // not been told of the pushed event.
    void flagOnly() { signalPending(); }

    // Each time the worker came to wait for a post: how many events it had finished, and whether it
    // went to sleep (no flag set) or on at once.
    struct Wait
    {
        int finished;
        bool sleeps;
    };
    std::vector<Wait> waits() const
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        return waits_;
    }

    Gate gate;
    std::atomic<int> afterCount{0};
    // This and throwOn are plain ints read by the worker, so set them before start. The tests
    // number events from 0, so -1 matches none.
    int unhandledOn = -1;
    int throwOn = -1;

protected:
    void workerWaits(bool willSleep) override
    {
        std::lock_guard<std::mutex> lock(recordMutex);
        // Runs on the worker, the same thread that raises afterCount, so the count is exact at
        // this moment.
        waits_.push_back(Wait{afterCount.load(), willSleep});
    }

private:
    mutable std::mutex recordMutex;
    std::vector<int> handled;
    std::set<std::thread::id> threads;
    std::vector<Wait> waits_;
};

// The handler is declared last and so destroyed first: its worker has ended before the log capture
// and the counter go away.
class EventHandlerTest : public testing::Test
{
protected:
    std::unique_ptr<EventBase> event(int number) { return std::make_unique<TestEvent>(number, destroyed); }

    std::shared_ptr<std::atomic<int>> destroyed = std::make_shared<std::atomic<int>>(0);
    LogCapture log;
    RecordingHandler handler;
};

TEST_F(EventHandlerTest, HandlesEventsInPostingOrderAndCallsAfterEventForEach)
{
    handler.start();
    for (int i = 0; i < 100; ++i)
    {
        handler.post(event(i));
    }
    // matchEvent takes the event by value, so the hundredth event is already gone when the
    // hundredth afterEvent has run, and the destroyed count can be read without further waiting.
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 100; }));
    std::vector<int> expected(100);
    for (int i = 0; i < 100; ++i)
    {
        expected[i] = i;
    }
    EXPECT_EQ(handler.handledNumbers(), expected);
    EXPECT_EQ(*destroyed, 100) << "the handler destroys each event after handling it";
    EXPECT_EQ(handler.workerThreadCount(), 1u);
}

TEST_F(EventHandlerTest, PostsThatEachWaitForTheirEventAreNeverLost)
{
    // A wake-up lost between the worker's last pop and its wait would stall this ping-pong.
    handler.start();
    for (int i = 0; i < 2000; ++i)
    {
        handler.post(event(i));
        // Posting the next event only after the last one finished brings the worker back to the
        // edge of sleep 2000 times.
        ASSERT_TRUE(eventually([&] { return handler.afterCount == i + 1; })) << "event " << i;
    }
}

TEST_F(EventHandlerTest, SeveralPostersKeepTheirOwnOrder)
{
    constexpr int posters = 4;
    constexpr int perPoster = 500;
    handler.start();
    std::vector<std::thread> threads;
    for (int p = 0; p < posters; ++p)
    {
        threads.emplace_back(
            [&, p]
            {
                for (int i = 0; i < perPoster; ++i)
                {
                    // Retry until queued: this test is about order, not about the full queue.
                    for (auto e = event(p * perPoster + i);;)
                    {
                        // A refused push has consumed the event all the same, so the loop builds a
                        // fresh one with the same number before it tries again.
                        std::unique_ptr<EventBase> attempt = std::move(e);
                        if (handler.pushOnly(std::move(attempt)))
                        {
                            handler.flagOnly();
                            break;
                        }
                        e = event(p * perPoster + i);
                        std::this_thread::yield();
                    }
                }
            });
    }
    for (auto& t : threads)
    {
        t.join();
    }
    ASSERT_TRUE(eventually([&] { return handler.handledNumbers().size() == posters * perPoster; }));
    std::vector<int> last(posters, -1);
    for (const int n : handler.handledNumbers())
    {
        // Number 1203 belongs to poster 2, as its item 203. Numbers must rise within one poster,
        // while the interleaving between posters is left open. Starting last at -1 lets item 0
        // pass.
        const int p = n / perPoster;
        EXPECT_GT(n, last[p]) << "poster " << p << " out of order";
        last[p] = n;
    }
}

TEST_F(EventHandlerTest, PostWhenFullDropsTheEventLogsOnceAndWorksOn)
{
    handler.start();
    handler.gate.close();
    // The worker takes event 0 out of the queue and is held with it, so it uses up none of the 256
    // places filled next.
    handler.post(event(0));
    ASSERT_TRUE(handler.gate.awaitArrival());
    for (int i = 1; i <= 256; ++i)
    {
        handler.post(event(i));
    }
    EXPECT_EQ(*destroyed, 0) << "256 events fit while one is in hand";

    handler.post(event(257));
    EXPECT_EQ(*destroyed, 1) << "the 257th waiting event is destroyed at once";
    EXPECT_EQ(log.count(spdlog::level::warn), 1u);

    handler.gate.open();
    // Events 0 to 256 make 257 finished ones, and event 300 is the 258th. Index 256 holding 256
    // and 300 coming last show that the dropped event 257 never reached matchEvent.
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 257; }));
    handler.post(event(300));
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 258; }));
    const auto handled = handler.handledNumbers();
    ASSERT_EQ(handled.size(), 258u);
    EXPECT_EQ(handled[256], 256);
    EXPECT_EQ(handled.back(), 300);
}

TEST_F(EventHandlerTest, NullEventIsRefusedWithTheQueueText)
{
    handler.start();
    try
    {
        // The exception reaches the poster, not the worker, and the handler must still take the
        // next event.
        handler.post(nullptr);
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "null items may not be placed in the queue");
    }
    handler.post(event(1));
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 1; }));
}

TEST_F(EventHandlerTest, UnhandledEventLogsOneErrorAndStillRunsAfterEvent)
{
    handler.unhandledOn = 2;
    handler.start();
    handler.post(event(1));
    handler.post(event(2));
    // Not a TestEvent, so matchEvent answers false for it too. With number 2 that makes two errors
    // among four finished events.
    handler.post(std::make_unique<LoadPresetEvent>(0));
    handler.post(event(3));
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 4; }));
    EXPECT_EQ(log.count("Event was unhandled!"), 2u);
    for (const auto& r : log.records())
    {
        if (r.message == "Event was unhandled!")
        {
            EXPECT_EQ(r.level, spdlog::level::err);
            EXPECT_EQ(r.function, "kvex::sevo::events::EventHandler::commandQueueWorker");
        }
    }
}

TEST_F(EventHandlerTest, ExceptionFromMatchEventIsLoggedAndTheWorkerGoesOn)
{
    handler.throwOn = 1;
    handler.start();
    handler.post(event(1));
    handler.post(event(2));
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 2; }));
    EXPECT_EQ(handler.handledNumbers(), (std::vector<int>{1, 2}));
    // An exception has its own message and must not be reported as an unhandled event as well.
    EXPECT_EQ(log.count("Event was unhandled!"), 0u);
    EXPECT_EQ(log.count("Exception while handling an event: RecordingHandler::matchEvent refused"), 1u);
}

TEST_F(EventHandlerTest, StopWhileMatchEventRunsDiscardsTheQueueAndFinishesTheEventInHand)
{
    handler.start();
    handler.gate.close();
    handler.post(event(1));
    ASSERT_TRUE(handler.gate.awaitArrival());
    handler.post(event(2));
    handler.post(event(3));

    // stop blocks until the held event is finished, so it needs its own thread; this one has to
    // open the gate.
    std::thread stopper([&] { handler.stop(); });
    // Reading the counter straight after this wait relies on stop clearing the queue before it
    // raises the flag.
    ASSERT_TRUE(eventually([&] { return handler.stopIsRequested(); }));
    EXPECT_EQ(*destroyed, 2) << "the queued events go first, unhandled";
    // Posted after the queue was cleared: popped and destroyed unhandled.
    handler.post(event(4));
    handler.gate.open();
    stopper.join();

    EXPECT_EQ(handler.handledNumbers(), (std::vector<int>{1}));
    EXPECT_EQ(handler.afterCount, 1) << "the event in hand finishes, afterEvent included";
    // Event 1 was handled, 2 and 3 were cleared by stop, and 4 was popped without being handled.
    EXPECT_EQ(*destroyed, 4);
}

TEST_F(EventHandlerTest, StopWakesASleepingWorker)
{
    handler.start();
    handler.post(event(1));
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 1; }));
    handler.stop();
    // With no worker running the event stays in the queue until the next stop clears it.
    handler.post(event(2));
    EXPECT_EQ(handler.handledNumbers(), (std::vector<int>{1}));
    handler.stop();
    EXPECT_EQ(*destroyed, 2) << "a second stop only clears the queue";
}

TEST_F(EventHandlerTest, StopWithoutStartOnlyClearsTheQueue)
{
    handler.post(event(1));
    handler.post(event(2));
    handler.stop();
    EXPECT_EQ(*destroyed, 2);
    EXPECT_TRUE(handler.handledNumbers().empty());
}

TEST_F(EventHandlerTest, SecondStartIsIgnoredAndAStoppedHandlerStartsAgain)
{
    handler.start();
    handler.start();
    for (int i = 0; i < 20; ++i)
    {
        handler.post(event(i));
    }
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 20; }));
    // Checked before the restart, because the set of thread ids keeps growing and a new worker may
    // add a second one.
    EXPECT_EQ(handler.workerThreadCount(), 1u);

    handler.stop();
    handler.start();
    handler.post(event(20));
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 21; }));
}

TEST_F(EventHandlerTest, DestroyingAHandlerDestroysWhatIsQueuedAndJoinsTheWorker)
{
    auto doomed = std::make_unique<RecordingHandler>();
    doomed->start();
    doomed->gate.close();
    doomed->post(event(1));
    ASSERT_TRUE(doomed->gate.awaitArrival());
    doomed->post(event(2));
    doomed->post(event(3));
    // The unique_ptr cannot be used while another thread resets it. The object's members are still
    // alive then, because the destructor is waiting inside stop, so the gate can be opened through
    // this pointer.
    RecordingHandler* const stillThere = doomed.get();
    std::atomic<bool> gone{false};
    std::thread destroyer(
        [&]
        {
            doomed.reset();
            gone = true;
        });
    // These are the queued events 2 and 3; event 1 is still held at the gate and is counted only
    // after the join.
    ASSERT_TRUE(eventually([&] { return *destroyed == 2; }));
    EXPECT_FALSE(gone) << "the destructor waits for the event in hand";
    stillThere->gate.open();
    destroyer.join();
    EXPECT_EQ(*destroyed, 3);
}

TEST_F(EventHandlerTest, APostWhoseFlagComesAfterThePopLeavesTheWorkerIdle)
{
    handler.start();
    handler.gate.close();
    handler.post(event(1));
    ASSERT_TRUE(handler.gate.awaitArrival());
    // The worker drains the second event before its poster gets to set the flag.
    ASSERT_TRUE(handler.pushOnly(event(2)));
    handler.gate.open();
    std::size_t asleep = 0;
    ASSERT_TRUE(eventually(
        [&]
        {
            const auto waits = handler.waits();
            // The number of waits so far is also the index of the next record, so waits()[asleep]
            // below is the first wait after the late flag.
            asleep = waits.size();
            return asleep > 0 && waits.back().finished == 2 && waits.back().sleeps;
        }))
        << "with both events done and no flag set the worker sleeps";

    handler.flagOnly();
    ASSERT_TRUE(eventually([&] { return handler.waits().size() > asleep; })) << "the late flag wakes it";
    const auto afterFlag = handler.waits()[asleep];
    EXPECT_EQ(afterFlag.finished, 2);
    EXPECT_TRUE(afterFlag.sleeps) << "the late flag costs one empty pass; a worker that spins never sleeps";
    // The empty pass has to use up the flag; left set, it would keep the worker from sleeping.
    EXPECT_FALSE(handler.isPending());

    handler.post(event(3));
    ASSERT_TRUE(eventually([&] { return handler.afterCount == 3; }));
}

} // namespace
