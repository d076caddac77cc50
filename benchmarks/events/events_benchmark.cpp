// Post-to-handle latency of the event handler and publish cost of the subjects.
#include "sevo-sdk/events/EventHandler.h"
#include "sevo-sdk/events/LoadPresetEvent.h"
#include "sevo-sdk/util/ReplaySubject.h"
#include "sevo-sdk/util/Subject.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <memory>
#include <vector>

namespace
{
using namespace kvex::sevo::events;

// Counts the events its worker has finished with. The benchmark thread compares handled with the
// number it has posted to tell when the queue is drained.
class CountingHandler : public EventHandler
{
public:
    CountingHandler() { start(); }
    // The worker is stopped here, while matchEvent and handled still exist; by the time the base
    // destructor runs, this part of the object is gone.
    ~CountingHandler() override { stop(); }

    bool matchEvent(std::unique_ptr<EventBase> event) override
    {
        const bool matched = isA<LoadPresetEvent>(*event);
        // Counted last, after the event has been examined; the release pairs with the acquire
        // loads in the waiting loops.
        handled.fetch_add(1, std::memory_order_release);
        return matched;
    }

    std::atomic<long> handled{0};
};

// One event posted to a sleeping worker, timed until the worker has handled it: the condition
// variable wake-up dominates.
void postToHandleLatency(benchmark::State& state)
{
    CountingHandler handler;
    long expected = 0;
    for (auto _ : state)
    {
        handler.post(std::make_unique<LoadPresetEvent>(1));
        ++expected;
        // Spinning instead of sleeping keeps a second wake-up, that of the benchmark thread, out
        // of the measured latency.
        while (handler.handled.load(std::memory_order_acquire) != expected)
        {
        }
    }
}
// The handling happens on another thread, so wall time is what has to be measured.
BENCHMARK(postToHandleLatency)->UseRealTime();

// Posting alone, with the queue drained (untimed) every 200 events so it never fills.
void postCost(benchmark::State& state)
{
    CountingHandler handler;
    long posted = 0;
    for (auto _ : state)
    {
        handler.post(std::make_unique<LoadPresetEvent>(1));
        if (++posted % 200 == 0)
        {
            state.PauseTiming();
            // The count is compared with the total posted so far, so this pause ends only when the
            // queue is empty: at 200, then 400, and so on.
            while (handler.handled.load(std::memory_order_acquire) != posted)
            {
            }
            state.ResumeTiming();
        }
    }
}
BENCHMARK(postCost);

// Shared by both subject kinds; the benchmark argument is the number of subscribers, all adding to
// one counter.
template <class SubjectType>
void publishCost(benchmark::State& state, SubjectType& subject)
{
    std::vector<kvex::util::Subscription> subscriptions;
    std::atomic<long> received{0};
    for (long i = 0; i < state.range(0); ++i)
    {
        subscriptions.push_back(
            subject.subscribe([&](const int& v) { received.fetch_add(v, std::memory_order_relaxed); }));
    }
    int value = 0;
    for (auto _ : state)
    {
        // The published value alternates 1, 0, 1, 0, so no two publishes in a row carry the same
        // value.
        subject.publish(++value & 1);
    }
    benchmark::DoNotOptimize(received.load());
    // The callbacks hold a reference to received, a local, while the subject belongs to the caller
    // and outlives it, so they have to be removed before returning.
    for (const auto& s : subscriptions)
    {
        s.unsubscribe();
    }
}

void plainPublish(benchmark::State& state)
{
    kvex::util::Subject<int> subject;
    publishCost(state, subject);
}
BENCHMARK(plainPublish)->Arg(1)->Arg(10);

void replayPublish(benchmark::State& state)
{
    // If subscribing replays the initial 0, it adds nothing to the total.
    kvex::util::ReplaySubject<int> subject(0);
    publishCost(state, subject);
}
BENCHMARK(replayPublish)->Arg(1)->Arg(10);

} // namespace
