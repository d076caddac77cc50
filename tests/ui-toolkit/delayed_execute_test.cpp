/*
 * Exercises a one-shot timer that holds a single pending function: arming it again replaces that
 * function, while cancelling or destroying it drops the function. Timer callbacks arrive through
 * the message loop, so a test arms a call and then pumps the loop until a counter or flag changes.
 * To show that a call did not happen, a test waits for a longer delay on a separate timer and then
 * checks the counter. The function may also destroy or re-arm the very timer that is calling it.
 */
#include "application/ui/toolkit/DelayedExecute.h"

#include "common/LogCapture.h"
#include "ui-support/GuiTest.h"

#include <spdlog/spdlog.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

using test::pumpUntil;

// Pumps the loop until a later delayed call has run: a timer armed before it with a shorter delay
// had its chance to fire by then.
void letShorterDelaysPass(int milliseconds = 30)
{
    // Its own timer, so waiting neither replaces nor cancels what the test has pending on another
    // one.
    DelayedExecute gate;
    bool passed = false;
    gate.execute([&] { passed = true; }, milliseconds);
    ASSERT_TRUE(pumpUntil([&] { return passed; }));
}

TEST(DelayedExecuteTest, ASecondExecuteReplacesThePendingFunction)
{
    DelayedExecute delayed;
    int f = 0;
    int g = 0;
    delayed.execute([&] { ++f; }, 1);
    delayed.execute([&] { ++g; }, 5);
    EXPECT_TRUE(delayed.isTimerRunning());
    ASSERT_TRUE(pumpUntil([&] { return g > 0; }));
    // JUCE timers repeat until stopped, so the callback has to stop this one; the wait below would
    // expose a second run of g.
    EXPECT_FALSE(delayed.isTimerRunning());
    letShorterDelaysPass();
    EXPECT_EQ(f, 0);
    EXPECT_EQ(g, 1);
}

TEST(DelayedExecuteTest, CancelRunsNothingAndALaterExecuteRunsOnce)
{
    DelayedExecute delayed;
    int f = 0;
    int g = 0;
    delayed.cancel(); // idle: harmless
    delayed.execute([&] { ++f; }, 1);
    delayed.cancel();
    EXPECT_FALSE(delayed.isTimerRunning());
    letShorterDelaysPass();
    EXPECT_EQ(f, 0);
    delayed.execute([&] { ++g; }, 1);
    ASSERT_TRUE(pumpUntil([&] { return g > 0; }));
    letShorterDelaysPass();
    EXPECT_EQ(g, 1);
}

TEST(DelayedExecuteTest, DestructionDropsAPendingFunction)
{
    auto delayed = std::make_unique<DelayedExecute>();
    int f = 0;
    delayed->execute([&] { ++f; }, 1);
    delayed.reset();
    letShorterDelaysPass();
    EXPECT_EQ(f, 0);
}

// A view whose delayed call closes the view itself, as a chooser that loads and goes away.
struct ClosingView
{
    std::string name = "view";
    DelayedExecute delayed;
};

TEST(DelayedExecuteTest, TheFunctionMayDestroyItsOwner)
{
    auto view = std::make_unique<ClosingView>();
    std::string seen;
    // The string lives inside the function object, and the reset destroys the timer that was given
    // it. Reading text afterwards works only if the timer no longer holds the running function as
    // its own member.
    view->delayed.execute(
        [&, text = std::string("captured by the function")]
        {
            view.reset();
            seen = text; // the function itself survives its owner's end until it returns
        },
        1);
    ASSERT_TRUE(pumpUntil([&] { return view == nullptr; }));
    EXPECT_EQ(seen, "captured by the function");
}

TEST(DelayedExecuteTest, TheFunctionMayArmItAgain)
{
    DelayedExecute delayed;
    int runs = 0;
    // Captured by reference so that it can pass itself on; it must therefore outlive every pending
    // call. Runs 1 and 2 arm the timer again, run 3 does not. A timer that stopped itself or
    // cleared its function after the call, rather than before it, would lose the new one and end
    // at one run.
    std::function<void()> again = [&]
    {
        if (++runs < 3)
            delayed.execute(again, 1);
    };
    delayed.execute(again, 1);
    ASSERT_TRUE(pumpUntil([&] { return runs == 3; }));
    letShorterDelaysPass();
    EXPECT_EQ(runs, 3);
    EXPECT_FALSE(delayed.isTimerRunning());
}

TEST(DelayedExecuteTest, WritesDebugRecordsOnlyWhenTheLevelAdmitsThem)
{
    std::vector<std::string> lines;
    {
        // The pattern yields level, source file, function and message, so the expected lines pin
        // down where each record comes from as well as its text.
        const kvex::test::LogCapture log("%l|%g|%!|%v");
        DelayedExecute delayed;
        bool ran = false;
        delayed.execute([&] { ran = true; }, 1);
        ASSERT_TRUE(pumpUntil([&] { return ran; }));
        // Nothing is pending any more, yet cancel still writes its record.
        delayed.cancel();
        lines = log.lines();
    }
    const std::string prefix = "debug|source/application/ui/DelayedExecute|kvex::sevo::ui::DelayedExecute::";
    EXPECT_EQ(lines, (std::vector<std::string>{prefix + "execute|replacing func!",
                                               prefix + "timerCallback|executing func!",
                                               prefix + "cancel|cancelling func!"}));

    const kvex::test::LogCapture quiet;
    spdlog::default_logger_raw()->set_level(spdlog::level::info);
    DelayedExecute delayed;
    delayed.execute([] {}, 1);
    delayed.cancel();
    EXPECT_TRUE(quiet.lines().empty());
}

} // namespace
} // namespace kvex::sevo::ui
