#include "application/ui/shell/QuitProcedure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <deque>
#include <functional>
#include <vector>

using kvex::sevo::ui::QuitProcedure;

namespace
{

// Drives the procedure as the application does: every retry asks again, with the state the fixture
// holds at that moment; delayed calls wait in a queue until the test runs them.
class QuitProcedureTest : public testing::Test
{
protected:
    QuitProcedure makeProcedure()
    {
        QuitProcedure::Hooks hooks;
        hooks.cancelModalComponents = [this]
        {
            ++cancelCalls;
            const int active = modalComponents;
            modalComponents = refusingModalComponents;
            return active;
        };
        hooks.isFlashing = [this]
        {
            return flashing;
        };
        hooks.callAfterDelay = [this](std::chrono::milliseconds delay, std::function<void()> function)
        {
            delays.push_back(delay);
            pending.push_back(std::move(function));
        };
        hooks.quit = [this]
        {
            ++quitCalls;
        };
        return QuitProcedure(std::move(hooks));
    }

    void request()
    {
        makeProcedure().request([this] { request(); });
    }

    void runPending()
    {
        auto function = std::move(pending.front());
        pending.pop_front();
        function();
    }

    int modalComponents = 0;
    int refusingModalComponents = 0;
    bool flashing = false;
    int cancelCalls = 0;
    int quitCalls = 0;
    std::vector<std::chrono::milliseconds> delays;
    std::deque<std::function<void()>> pending;
};

TEST_F(QuitProcedureTest, NothingModalQuitsAtOnce)
{
    request();
    EXPECT_EQ(quitCalls, 1);
    EXPECT_TRUE(pending.empty());
}

TEST_F(QuitProcedureTest, AnOpenDialogIsCancelledAndTheQuitFollowsOneRetryLater)
{
    modalComponents = 1;
    request();
    EXPECT_EQ(cancelCalls, 1);
    EXPECT_EQ(quitCalls, 0);
    ASSERT_EQ(pending.size(), 1u);
    EXPECT_EQ(delays.front(), std::chrono::milliseconds(100));

    runPending();
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(QuitProcedureTest, AModalComponentThatRefusesToCloseKeepsTheQuitPending)
{
    modalComponents = 1;
    refusingModalComponents = 1;
    request();
    for (int retry = 0; retry < 5; ++retry)
    {
        ASSERT_EQ(pending.size(), 1u);
        runPending();
    }
    EXPECT_EQ(quitCalls, 0);

    refusingModalComponents = 0;
    runPending();
    runPending();
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(QuitProcedureTest, QuitWaitsOutAFirmwareFlash)
{
    flashing = true;
    request();
    runPending();
    runPending();
    EXPECT_EQ(quitCalls, 0);
    EXPECT_EQ(pending.size(), 1u);

    flashing = false;
    runPending();
    EXPECT_EQ(quitCalls, 1);
    EXPECT_TRUE(pending.empty());
    for (const auto delay : delays)
        EXPECT_EQ(delay, std::chrono::milliseconds(100));
}

// Before, every try cancelled the modal components, the progress dialog of the flash among them:
// the window stood there with nothing telling why it did not close.
TEST_F(QuitProcedureTest, WhileItFlashesTheProgressDialogStaysAndTheOutcomeIsCancelledAfter)
{
    // The progress dialog.
    modalComponents = 1;
    flashing = true;
    request();
    runPending();
    runPending();
    EXPECT_EQ(cancelCalls, 0);
    EXPECT_EQ(modalComponents, 1);
    EXPECT_EQ(quitCalls, 0);

    // The flash is over and its outcome shows: cancelled like any dialog, then the quit goes ahead.
    flashing = false;
    runPending();
    EXPECT_EQ(cancelCalls, 1);
    EXPECT_EQ(quitCalls, 0);
    runPending();
    EXPECT_EQ(quitCalls, 1);
    EXPECT_TRUE(pending.empty());
}

} // namespace
