// The idle heartbeat: when it goes, what it looks like, and that it never costs the device a message.
#include "support/LinkTestSupport.h"

#include "hid-host/QZMessageFactory.h"

#include <gtest/gtest.h>

using linktest::OpenLink;

namespace
{

// Checks the heartbeat's timing and bytes with a clock that moves only when a test advances it.
// Advancing the clock sends nothing by itself: processMessages() looks at the idle time and writes
// the heartbeat once it is due. The tests then ask the simulated amplifier, which counts
// heartbeats apart from the other messages it receives.
struct IdleCase
{
    std::int64_t idleNs;
    bool heartbeat;
};

class HeartbeatIdleTest : public testing::TestWithParam<IdleCase>
{
};

} // namespace

TEST_P(HeartbeatIdleTest, GoesAfterOneSecondIdle)
{
    OpenLink link;
    link.clock().advanceNs(GetParam().idleNs);
    link.link().processMessages();

    const auto reports = link.amp().writtenReports();
    if (!GetParam().heartbeat)
    {
        EXPECT_TRUE(reports.empty());
        return;
    }
    ASSERT_EQ(reports.size(), 1u);
    // The last seven of these bytes are the encoded heartbeat message, and the 07 before them is
    // their count. Together with the 54 zeros checked next, the report is 64 bytes long.
    EXPECT_EQ(linktest::hex(reports[0], 10), "00 35 07 08 00 CA 0C 02 08 01");
    // The chunk buffer held zeros before its first use.
    EXPECT_EQ(std::count(reports[0].begin() + 10, reports[0].end(), 0), 54);
    EXPECT_EQ(link.amp().heartbeatCount(), 1u);
}

// One nanosecond short of a second sends nothing, exactly one second does. Five seconds still give
// a single heartbeat: missed ones are not made up.
INSTANTIATE_TEST_SUITE_P(Idle, HeartbeatIdleTest,
                         testing::Values(IdleCase{999'000'000, false}, IdleCase{999'999'999, false},
                                         IdleCase{1'000'000'000, true}, IdleCase{5'000'000'000, true}));

TEST(HeartbeatTest, EveryWrittenChunkRestartsTheIdleTime)
{
    OpenLink link;
    link.clock().advanceMs(900);
    ASSERT_TRUE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(1, UNSOLICITED)));
    link.link().processMessages();
    // The clock now stands at 1899 ms, well over a second since opening but only 999 ms since the
    // preset load was written. One more millisecond makes the heartbeat due.
    link.clock().advanceMs(999);
    link.link().processMessages();
    EXPECT_EQ(link.amp().heartbeatCount(), 0u);
    link.clock().advanceMs(1);
    link.link().processMessages();
    EXPECT_EQ(link.amp().heartbeatCount(), 1u);
}

TEST(HeartbeatTest, OpeningRestartsTheIdleTime)
{
    linktest::ManualClock clock;
    kvex::ampsim::ScopedAttachment<kvex::ampsim::NormalModeDevice> amp(
        std::make_shared<kvex::ampsim::NormalModeDevice>());
    kvex::QZMessageManager link(clock.function());
    // These five seconds pass before the open, so an idle time counted from the link's
    // construction would make a heartbeat due at once.
    clock.advanceMs(5000);
    ASSERT_TRUE(link.open(kvex::QZDeviceEntry{2, 0x37}));
    link.processMessages();
    EXPECT_TRUE(amp->writtenReports().empty());
    link.close();
}

TEST(HeartbeatTest, NeverTakesTheDeviceMessageSlot)
{
    OpenLink link;
    link.clock().advanceMs(1000);
    link.amp().failWrites(1);
    testing::internal::CaptureStderr();
    link.link().processMessages(); // the heartbeat's write fails
    testing::internal::GetCapturedStderr();

    // The failed heartbeat is not parked in the queue, so the device's message is accepted ...
    ASSERT_TRUE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(7, UNSOLICITED)));
    link.link().processMessages();
    // ... and is the next thing on the wire.
    const auto received = link.amp().receivedMessages();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].loadpreset().presetindex(), 7);
    EXPECT_EQ(link.amp().heartbeatCount(), 0u);
}

TEST(HeartbeatTest, DeviceMessageQueuesWhileTheHeartbeatIsOut)
{
    OpenLink link;
    link.clock().advanceMs(1000);
    link.link().processMessages();
    EXPECT_TRUE(link.link().sendMessage(kvex::QZMessageFactory::makeLoadPreset(2, UNSOLICITED)));
    link.link().processMessages();
    EXPECT_EQ(link.amp().heartbeatCount(), 1u);
    EXPECT_EQ(link.amp().receivedCount(), 1u);
}
