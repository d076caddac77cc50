/*
 * Pins down how Subject and ReplaySubject behave on a single thread: what a subscriber receives,
 * in which order, and what happens when a callback itself subscribes, unsubscribes, publishes or
 * throws. Recorder callbacks append pairs of name and value to a Trace, so the delivery order
 * across subscribers shows up as one sequence. A ReplaySubject starts from an initial value and
 * delivers its kept value inside subscribe, while a plain Subject begins with the next publish.
 * The Subscription that subscribe returns can end the subscription but does not own it.
 */
#include "common/LogCapture.h"
#include "sevo-sdk/util/ReplaySubject.h"
#include "sevo-sdk/util/Subject.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace
{
using kvex::util::ReplaySubject;
using kvex::util::Subject;
using kvex::util::Subscription;
using kvex::test::LogCapture;

using Trace = std::vector<std::pair<std::string, int>>;

// The callback holds a reference to the trace but its own copy of the name, so the trace has to
// stay alive for as long as values may still be delivered.
auto recorder(Trace& trace, std::string name)
{
    return [&trace, name = std::move(name)](const int& v)
    {
        trace.emplace_back(name, v);
    };
}

TEST(ReplaySubject, NewSubscriberGetsTheKeptValueInsideSubscribeThenLaterValues)
{
    ReplaySubject<int> subject(7);
    Trace trace;
    subject.subscribe(recorder(trace, "a"));
    EXPECT_EQ(trace, (Trace{{"a", 7}})) << "delivered before subscribe returns";
    subject.publish(8);
    subject.subscribe(recorder(trace, "b"));
    subject.publish(9);
    // b joins after 8 was published, so 8 reaches it by replay; a does not get 8 a second time
    // when b subscribes.
    EXPECT_EQ(trace, (Trace{{"a", 7}, {"a", 8}, {"b", 8}, {"a", 9}, {"b", 9}}));
}

TEST(Subject, PlainSubjectDeliversOnlyWhatIsPublishedAfterSubscribing)
{
    Subject<int> subject;
    Trace trace;
    subject.publish(1);
    subject.subscribe(recorder(trace, "a"));
    EXPECT_TRUE(trace.empty());
    subject.publish(2);
    EXPECT_EQ(trace, (Trace{{"a", 2}}));
}

TEST(Subject, DeliversInSubscriptionOrder)
{
    Subject<int> subject;
    Trace trace;
    for (const char* name : {"a", "b", "c", "d"})
    {
        subject.subscribe(recorder(trace, name));
    }
    subject.publish(1);
    subject.publish(2);
    EXPECT_EQ(trace, (Trace{{"a", 1}, {"b", 1}, {"c", 1}, {"d", 1}, {"a", 2}, {"b", 2}, {"c", 2}, {"d", 2}}));
}

TEST(Subject, UnsubscribeIsIdempotentAndRemovesTheSubscriber)
{
    Subject<int> subject;
    Trace trace;
    const Subscription a = subject.subscribe(recorder(trace, "a"));
    const Subscription b = subject.subscribe(recorder(trace, "b"));
    EXPECT_TRUE(a.isSubscribed());
    a.unsubscribe();
    // Repeating the call must change nothing: b stays subscribed, which leaves a count of 1.
    a.unsubscribe();
    EXPECT_FALSE(a.isSubscribed());
    EXPECT_TRUE(b.isSubscribed());
    EXPECT_EQ(subject.subscriberCount(), 1u);
    subject.publish(1);
    EXPECT_EQ(trace, (Trace{{"b", 1}}));
}

TEST(Subject, CopiesOfAHandleEndTheSameSubscriptionAndAnEmptyHandleIsHarmless)
{
    Subject<int> subject;
    Trace trace;
    const Subscription original = subject.subscribe(recorder(trace, "a"));
    const Subscription copy = original; // NOLINT(performance-unnecessary-copy-initialization)
    copy.unsubscribe();
    EXPECT_FALSE(original.isSubscribed());
    // A default-constructed handle belongs to no subscription, so ending it does nothing and it
    // reads as not subscribed.
    Subscription().unsubscribe();
    EXPECT_FALSE(Subscription().isSubscribed());
    subject.publish(1);
    EXPECT_TRUE(trace.empty());
}

TEST(Subject, UnsubscribeAfterTheSubjectIsGoneIsSafe)
{
    Trace trace;
    Subscription handle;
    {
        auto subject = std::make_unique<ReplaySubject<int>>(1);
        handle = subject->subscribe(recorder(trace, "a"));
    }
    // The subject died with the block above while the handle lives on, so unsubscribe has to work
    // without it.
    handle.unsubscribe();
    handle.unsubscribe();
    EXPECT_FALSE(handle.isSubscribed());
}

TEST(Subject, DroppingAHandleDoesNotEndTheSubscription)
{
    Subject<int> subject;
    Trace trace;
    // The returned handle is discarded at once, and the subscription still has to receive the
    // value published next.
    subject.subscribe(recorder(trace, "a"));
    subject.publish(1);
    EXPECT_EQ(trace, (Trace{{"a", 1}}));
}

TEST(Subject, UnsubscribingItselfInsideTheCallbackEndsAtOnce)
{
    Subject<int> subject;
    Trace trace;
    // Declared first and captured by reference, because the callback needs the handle that
    // subscribe has yet to return. This works because a plain Subject delivers nothing inside
    // subscribe; a replay would run the callback while self is still empty.
    Subscription self;
    self = subject.subscribe(
        [&](const int& v)
        {
            trace.emplace_back("self", v);
            self.unsubscribe(); // must not wait for its own delivery
        });
    subject.subscribe(recorder(trace, "other"));
    subject.publish(1);
    subject.publish(2);
    EXPECT_EQ(trace, (Trace{{"self", 1}, {"other", 1}, {"other", 2}}));
}

TEST(Subject, UnsubscribingALaterSubscriberInsideACallbackSkipsItForThatValue)
{
    Subject<int> subject;
    Trace trace;
    Subscription later;
    subject.subscribe(
        [&](const int& v)
        {
            trace.emplace_back("first", v);
            later.unsubscribe();
        });
    later = subject.subscribe(recorder(trace, "later"));
    // later is subscribed when 1 goes out, but "first" runs before it in subscription order and
    // ends it, so it is passed over within the same publish.
    subject.publish(1);
    EXPECT_EQ(trace, (Trace{{"first", 1}}));
}

TEST(Subject, SubscribingInsideACallbackStartsWithTheNextValue)
{
    Subject<int> subject;
    Trace trace;
    bool added = false;
    subject.subscribe(
        [&](const int& v)
        {
            trace.emplace_back("first", v);
            // Without the flag, the value 2 would add another recorder.
            if (!added)
            {
                added = true;
                subject.subscribe(recorder(trace, "added"));
            }
        });
    subject.publish(1);
    subject.publish(2);
    EXPECT_EQ(trace, (Trace{{"first", 1}, {"first", 2}, {"added", 2}}));
}

TEST(ReplaySubject, SubscribingInsideACallbackReplaysTheValueBeingPublished)
{
    ReplaySubject<int> subject(0);
    Trace trace;
    bool added = false;
    subject.subscribe(
        [&](const int& v)
        {
            // subscribe replays 0 to this callback straight away, so the check on v holds the
            // nested subscribe back until 1 is published.
            if (v == 1 && !added)
            {
                added = true;
                subject.subscribe(recorder(trace, "added"));
            }
        });
    subject.publish(1);
    // One entry, not two: the new subscriber gets 1 from the replay inside subscribe, and the
    // publish still in progress does not hand it the same 1 again.
    EXPECT_EQ(trace, (Trace{{"added", 1}}));
}

TEST(Subject, PublishingFromInsideACallbackReachesTheRunningSubscriberAfterItReturns)
{
    // The running subscriber is never re-entered; the others get the newer value at once and
    // never the older one afterwards, so every subscriber ends on the latest value.
    Subject<int> subject;
    Trace trace;
    subject.subscribe(
        [&](const int& v)
        {
            trace.emplace_back("a-begin", v);
            // Publishing only on 1 ends the chain: the run for 2 publishes nothing further.
            if (v == 1)
            {
                subject.publish(2);
            }
            trace.emplace_back("a-end", v);
        });
    subject.subscribe(recorder(trace, "b"));
    subject.publish(1);
    // The nested publish gives 2 to b while a is still handling 1, and a gets its 2 only after
    // "a-end" 1. The 1 of the outer publish is older than what b already has and is dropped, so
    // there is no entry of b with 1.
    EXPECT_EQ(trace, (Trace{{"a-begin", 1}, {"b", 2}, {"a-end", 1}, {"a-begin", 2}, {"a-end", 2}}));
}

TEST(Subject, ACallbackExceptionIsLoggedAndTheOthersStillReceive)
{
    LogCapture log;
    Subject<int> subject;
    Trace trace;
    subject.subscribe([](const int&) { throw std::runtime_error("boom"); });
    subject.subscribe(recorder(trace, "b"));
    EXPECT_NO_THROW(subject.publish(1));
    // The throwing subscriber is not removed. It fails again on this value, which makes two error
    // records for two publishes.
    EXPECT_NO_THROW(subject.publish(2));
    EXPECT_EQ(trace, (Trace{{"b", 1}, {"b", 2}}));
    EXPECT_EQ(log.count("Subscriber callback failed: boom"), 2u);
    EXPECT_EQ(log.count(spdlog::level::err), 2u);
}

TEST(Subject, AStampedPublicationDeliveredLateNeverOverwritesANewerOne)
{
    ReplaySubject<int> subject(0);
    Trace trace;
    subject.subscribe(recorder(trace, "a"));
    // stamp fixes the place of a publication in the order, and deliver sends it out as a separate
    // step. That lets the test deliver in the opposite order: 2 goes out first, and the 1 that
    // follows is discarded.
    const auto older = subject.stamp(1);
    const auto newer = subject.stamp(2);
    ReplaySubject<int>::deliver(newer);
    ReplaySubject<int>::deliver(older);
    EXPECT_EQ(trace, (Trace{{"a", 0}, {"a", 2}}));
    Trace late;
    subject.subscribe(recorder(late, "late"));
    EXPECT_EQ(late, (Trace{{"late", 2}})) << "the kept value follows the stamping order";
}

TEST(Subject, CarriesValuesOfAnyCopyableType)
{
    ReplaySubject<std::vector<std::string>> subject({"x"});
    std::vector<std::vector<std::string>> seen;
    // The callback copies each value out of the reference it is given, so the first entry stays
    // {"x"} after the next publish.
    subject.subscribe([&](const std::vector<std::string>& v) { seen.push_back(v); });
    subject.publish({"y", "z"});
    EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{{"x"}, {"y", "z"}}));
}

} // namespace
