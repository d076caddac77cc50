/*
 * Checks that time asleep is recognised from two clocks, one that counts it (boottime) and one
 * that doesn't (monotonic), and that the power object turns this into a resumed signal. A fake
 * clock pair feeds the detector, while a separate manual clock drives the timer that triggers the
 * checks. A test therefore puts the pair to sleep first and then advances the manual clock to have
 * the sleep noticed.
 */
#include "application/platform/PowerManagement.h"
#include "application/platform/SuspendDetector.h"

#include "app-support/ManualClock.h"

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <memory>
#include <vector>

namespace kvex::test
{
namespace
{

using namespace std::chrono_literals;
using util::SuspendDetector;

// Clock pair the test moves by hand: running time moves both, sleeping moves only boot time.
struct FakeClocks
{
    // Starts with a gap of 10 s, so a detector that took the gap itself for a sleep, rather than
    // its growth, would fail on the very first check.
    SuspendDetector::ClockPair now{1000s, 990s};

    void run(std::chrono::nanoseconds d)
    {
        now.boottime += d;
        now.monotonic += d;
    }
    void sleep(std::chrono::nanoseconds d) { now.boottime += d; }

    SuspendDetector::ClockSource source()
    {
        // Captures this, so the FakeClocks must stay in place and outlive each detector fed from
        // it; a change to now is seen by the next read.
        return [this]
        {
            return now;
        };
    }
};

struct DetectorCase
{
    const char* name;
    // Applied before each check: {run, sleep, monotonic read late}.
    struct Tick
    {
        std::chrono::nanoseconds run;
        std::chrono::nanoseconds sleep;
        std::chrono::nanoseconds skew;
    };
    std::vector<Tick> ticks;
    std::vector<bool> expected;
};

class SuspendDetectorTest : public ::testing::TestWithParam<DetectorCase>
{
};

TEST_P(SuspendDetectorTest, ReportsEachGrowthOfTheGapOnce)
{
    FakeClocks clocks;
    SuspendDetector detector(clocks.source());
    std::vector<bool> results;
    for (const auto& tick : GetParam().ticks)
    {
        clocks.run(tick.run);
        clocks.sleep(tick.sleep);
        // The skew distorts only the reading of this one check and is undone afterwards. With -50
        // ms the gap reads 10.05 s once and then 10 s again, and the 1 s sleep that follows must
        // still be reported.
        auto reading = clocks.now;
        clocks.now.monotonic += tick.skew;
        results.push_back(detector.resumedSinceLastCheck());
        clocks.now = reading;
    }
    EXPECT_EQ(results, GetParam().expected);
}

// In the threshold case, growth of exactly 100 ms has to stay unreported while 101 ms has to be
// reported.
INSTANTIATE_TEST_SUITE_P(
    ClockPairs, SuspendDetectorTest,
    ::testing::Values(
        DetectorCase{"running_only", {{1s, 0s, 0s}, {1s, 0s, 0s}, {1s, 0s, 0s}}, {false, false, false}},
        DetectorCase{
            "one_sleep_reported_once", {{1s, 0s, 0s}, {1s, 30s, 0s}, {1s, 0s, 0s}}, {false, true, false}},
        DetectorCase{
            "two_sleeps_two_reports", {{1s, 5s, 0s}, {1s, 0s, 0s}, {1s, 2s, 0s}}, {true, false, true}},
        DetectorCase{"growth_at_threshold_is_jitter", {{1s, 100ms, 0s}, {1s, 101ms, 0s}}, {false, true}},
        DetectorCase{"read_skew_does_not_hide_next_sleep",
                     {{1s, 0s, -50ms}, {1s, 0s, 0s}, {1s, 1s, 0s}},
                     {false, false, true}}),
    [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(SuspendDetectorSystemTest, ReadsBothSystemClocks)
{
    const auto clocks = SuspendDetector::readSystemClocks();
    EXPECT_GT(clocks.monotonic.count(), 0);
    EXPECT_GE(clocks.boottime, clocks.monotonic);
}

class PowerManagementTest : public ::testing::Test
{
protected:
    // Declared first, so JUCE is set up before the clocks and torn down after them.
    juce::ScopedJuceInitialiser_GUI juce;
    ManualClock clock;
    FakeClocks clocks;
};

TEST_F(PowerManagementTest, EmitsResumedOnTheCheckAfterASleep)
{
    sevo::ui::PowerManagement power(nullptr, clock.makeTimer(), SuspendDetector(clocks.source()));
    std::vector<std::chrono::milliseconds> resumedAt;
    power.resumed.connect([&] { resumedAt.push_back(clock.now()); });

    clock.advance(sevo::ui::PowerManagement::checkInterval * 3);
    // Moves only the fake pair, so no check fires here. The fourth tick is the first to see the 20
    // min and must report it; the fifth sees no new growth and must stay silent.
    clocks.sleep(20min);
    clock.advance(sevo::ui::PowerManagement::checkInterval * 2);

    const std::vector<std::chrono::milliseconds> expected{sevo::ui::PowerManagement::checkInterval * 4};
    EXPECT_EQ(resumedAt, expected);
}

TEST_F(PowerManagementTest, StopsCheckingWhenDestroyed)
{
    auto power = std::make_unique<sevo::ui::PowerManagement>(nullptr, clock.makeTimer(),
                                                             SuspendDetector(clocks.source()));
    int resumed = 0;
    power->resumed.connect([&] { ++resumed; });
    // Destruction has to stop the timer, or the advance below would run a check on a freed object.
    power.reset();
    clocks.sleep(1h);
    clock.advance(10s);
    EXPECT_EQ(resumed, 0);
}

} // namespace
} // namespace kvex::test
