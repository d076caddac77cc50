// The link's rest on a quiet line: when a receive may rest instead of polling every millisecond, that
// the heartbeat keeps its time, and that a message to send or an interruption ends a rest at once.
#include "support/LinkTestSupport.h"

#include "hid-host/QZMessageFactory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>

using linktest::OpenLink;
using std::chrono::milliseconds;
using std::chrono::nanoseconds;

namespace
{

// Tests how long a receive may rest, first as a calculation and then with a real thread.
// restTime() is asked in many link states set up on a manual clock: it gives zero unless the line
// has been quiet for 20 ms, and otherwise the shorter of the caller's limit and the time left to
// the heartbeat. The RestingLink tests then let receive() rest on its own thread and end it from
// the test's thread. Ten minutes is longer than any wait in these tests, so a rest that ends in
// time was ended by something other than its limit.
constexpr milliseconds longRest{10 * 60 * 1000};

// The text alone has the given size, so the encoded envelope is somewhat larger; 150 characters
// need more than one chunk.
CorvaneMessageQZ presetText(std::size_t size)
{
    return *kvex::QZMessageFactory::makePresetJSONMessage(std::string(size, 'p'), 1, UNSOLICITED);
}

// Turns until the amplifier has nothing left for the host and the link has taken in what came.
void readEverything(OpenLink& link)
{
    while (link.amp().pendingInputReports() > 0)
    {
        // Moves chunks into the link without processing them, so they stay there undecoded until
        // processMessages() runs.
        link.link().receive();
    }
}

struct RestCase
{
    std::string name;
    std::function<void(OpenLink&)> setUp;
    milliseconds limit;
    // Zero means no rest at all: the receive goes on polling.
    nanoseconds expected;
};

class LinkRest : public testing::TestWithParam<RestCase>
{
};

} // namespace

TEST_P(LinkRest, RestsOnlyWhileQuietAndNeverPastTheHeartbeat)
{
    OpenLink link;
    GetParam().setUp(link);
    EXPECT_EQ(link.link().restTime(GetParam().limit), GetParam().expected);
}

// A heartbeat is due 1000 ms after the last write, so 20 quiet ms leave 980 and 999 leave 1. A
// limit of 1 ms gives zero, although a remainder of 1 ms before the heartbeat is still rested out.
INSTANTIATE_TEST_SUITE_P(
    States, LinkRest,
    testing::Values(
        RestCase{"JustOpened", [](OpenLink&) {}, longRest, nanoseconds::zero()},
        RestCase{"QuietFor19ms", [](OpenLink& l) { l.clock().advanceMs(19); }, longRest, nanoseconds::zero()},
        RestCase{"QuietFor20ms", [](OpenLink& l) { l.clock().advanceMs(20); }, longRest, milliseconds(980)},
        RestCase{"HeartbeatAlmostDue", [](OpenLink& l) { l.clock().advanceMs(999); }, longRest,
                 milliseconds(1)},
        RestCase{"HeartbeatDue", [](OpenLink& l) { l.clock().advanceMs(1000); }, longRest,
                 nanoseconds::zero()},
        RestCase{"Closed",
                 [](OpenLink& l)
                 {
                     l.link().close();
                     // Half a second of quiet would allow a rest of 500 ms if the link were open.
                     l.clock().advanceMs(500);
                 },
                 longRest, nanoseconds::zero()},
        RestCase{"ShortLimit", [](OpenLink& l) { l.clock().advanceMs(500); }, milliseconds(5),
                 milliseconds(5)},
        RestCase{"LimitOfTheReadTimeOut", [](OpenLink& l) { l.clock().advanceMs(500); }, milliseconds(1),
                 nanoseconds::zero()},
        RestCase{"MessageQueued",
                 [](OpenLink& l)
                 {
                     l.clock().advanceMs(500);
                     // The queued message alone forbids the rest, as the line has been quiet long
                     // enough.
                     l.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED));
                 },
                 longRest, nanoseconds::zero()},
        RestCase{"MessagePartlySent",
                 [](OpenLink& l)
                 {
                     l.link().sendMessage(std::make_unique<CorvaneMessageQZ>(presetText(150)));
                     // One step sends the first chunk; the unsent remainder keeps the link awake
                     // however long the clock then runs.
                     l.link().processMessages();
                     l.clock().advanceMs(500);
                 },
                 longRest, nanoseconds::zero()},
        RestCase{"MessageSentAMomentAgo",
                 [](OpenLink& l)
                 {
                     l.clock().advanceMs(500);
                     l.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED));
                     l.link().processMessages();
                     // Quiet is counted from the write at 500 ms, and 19 ms is one short of the 20
                     // needed.
                     l.clock().advanceMs(19);
                 },
                 longRest, nanoseconds::zero()},
        RestCase{"MessageSentAWhileAgo",
                 [](OpenLink& l)
                 {
                     l.clock().advanceMs(500);
                     l.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED));
                     l.link().processMessages();
                     // The write restarted the heartbeat's time as well, so the rest is 1000 - 20
                     // = 980 ms and not the 480 ms counted from opening.
                     l.clock().advanceMs(20);
                 },
                 longRest, milliseconds(980)},
        RestCase{"HeartbeatIsNoTraffic",
                 [](OpenLink& l)
                 {
                     l.clock().advanceMs(1000);
                     l.link().processMessages();
                     // A heartbeat restarts the idle time, hence 1000 - 1 = 999, but does not
                     // count as traffic: otherwise the line would not be quiet for another 19 ms.
                     l.clock().advanceMs(1);
                 },
                 longRest, milliseconds(999)},
        RestCase{"ChunkInTheRing",
                 [](OpenLink& l)
                 {
                     l.amp().sendToHost(*kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED));
                     readEverything(l);
                     l.clock().advanceMs(500);
                 },
                 longRest, nanoseconds::zero()},
        RestCase{"MessagePartlyReassembled",
                 [](OpenLink& l)
                 {
                     l.amp().sendToHost(presetText(150));
                     l.link().receive();
                     // Takes in the first chunk and starts the reassembly, with the rest of the
                     // message still to come.
                     l.link().processMessages();
                     l.clock().advanceMs(500);
                 },
                 longRest, nanoseconds::zero()},
        RestCase{"MessageWaitingToBeTaken",
                 [](OpenLink& l)
                 {
                     l.amp().sendToHost(*kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED));
                     readEverything(l);
                     // The message is complete and decoded here, yet until someone retrieves it
                     // the link must not rest.
                     l.link().processMessages();
                     l.clock().advanceMs(500);
                 },
                 longRest, nanoseconds::zero()},
        RestCase{"MessageTakenAWhileAgo",
                 [](OpenLink& l)
                 {
                     l.amp().sendToHost(*kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED));
                     readEverything(l);
                     l.link().processMessages();
                     // Taking the message removes the last obstacle, leaving 1000 - 500 = 500 ms
                     // until the heartbeat.
                     l.link().retrieveDecodedMessage();
                     l.clock().advanceMs(500);
                 },
                 longRest, milliseconds(500)}),
    [](const testing::TestParamInfo<RestCase>& info) { return info.param.name; });

namespace
{

// A line that is quiet from the start, with a heartbeat too far off to end a rest in any test.
class RestingLink : public testing::Test
{
protected:
    RestingLink() { link.clock().advanceMs(500); }

    ~RestingLink() override
    {
        // A test that stopped at a failed ASSERT may leave its thread resting. Without the
        // interruption the wait below could last the full ten minutes.
        link.link().interruptRest();
        // A test may end before it started a receive, and waiting on a future without a state is
        // not allowed.
        if (receiving.valid())
        {
            receiving.wait();
        }
    }

    // One receive on a thread of its own, as the device's receive thread makes it.
    void receiveOnAThread()
    {
        // The async policy is needed: a deferred call would run only when waited for, and no rest
        // would take place meanwhile.
        receiving = std::async(std::launch::async, [this] { link.link().receive(longRest); });
    }

    bool receiveReturned()
    {
        // A bounded wait turns a stuck rest into a failed test, and 60 seconds is far below the
        // ten-minute limit of the rest itself.
        return receiving.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    }

    // Declared before the future so that it outlives it: the future's destructor blocks until the
    // thread that uses the link is done.
    OpenLink link{kvex::ampsim::NormalModeDevice::kestrinCompact, std::chrono::hours(1)};
    std::future<void> receiving;
};

bool eventuallyResting(kvex::QZMessageManager& link)
{
    // Real time, because the link's own clock stands still while the thread gets going.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!link.resting())
    {
        if (std::chrono::steady_clock::now() > giveUp)
        {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST_F(RestingLink, AMessageQueuedDuringARestEndsItAndGoesAtTheNextStep)
{
    receiveOnAThread();
    // Without this wait the message could be queued before the rest begins, and the test would
    // miss the wake-up it is about.
    ASSERT_TRUE(eventuallyResting(link.link()));
    ASSERT_TRUE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(3, UNSOLICITED)));
    ASSERT_TRUE(receiveReturned()) << "the rest did not end for the message";
    link.link().processMessages();
    ASSERT_EQ(link.amp().receivedCount(), 1u);
    EXPECT_EQ(link.amp().receivedMessages().front().loadpreset().presetindex(), 3);
}

TEST_F(RestingLink, AnInterruptionEndsARest)
{
    receiveOnAThread();
    ASSERT_TRUE(eventuallyResting(link.link()));
    link.link().interruptRest();
    EXPECT_TRUE(receiveReturned());
}

TEST_F(RestingLink, AnInterruptionJustBeforeTheRestIsNotLost)
{
    // The interruption has to be remembered until the receive starts. If it were dropped, the
    // thread would rest and receiveReturned() would time out.
    link.link().interruptRest();
    receiveOnAThread();
    EXPECT_TRUE(receiveReturned());
}

TEST_F(RestingLink, AReportAlreadyThereIsTakenInsteadOfResting)
{
    link.amp().sendToHost(*kvex::QZMessageFactory::makeLoadPreset(7, UNSOLICITED));
    receiveOnAThread();
    ASSERT_TRUE(receiveReturned());
    link.link().processMessages();
    ASSERT_TRUE(link.link().isMessageWaiting());
    EXPECT_EQ(link.link().retrieveDecodedMessage()->loadpreset().presetindex(), 7);
    // The report was there before the receive began, so a read that merely looks must find it.
    EXPECT_EQ(link.amp().waitedReads(), 0u) << "a read waited instead of only looking";
}
