// Amplifiers that come and go while the editor runs: plugged in after the start, unplugged in the
// middle of its synchronisation, or falling silent once it has answered a few requests.
#include "support/DumpTree.h"
#include "support/FlowRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

using namespace kvex::sevo::e2e;

namespace
{

// The amplifier's modal contexts as the link carries them.
constexpr int syncBegin = 0;
constexpr int syncEnd = 1;

int openHandles(const nlohmann::json& dump)
{
    return dump.contains("simulator") ? dump["simulator"].value("openHandles", -1) : -1;
}

// The "Connecting..." progress wherever it shows.
std::vector<DumpedComponent> connectingShown(const nlohmann::json& dump)
{
    return findShowingAnywhere(dump, "Label", "Connecting...");
}

class FlowPlugTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (run && HasFailure())
            ADD_FAILURE() << run->keepArtefacts(
                testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + std::string(".") +
                testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    bool waitForShowing(const std::string& name, bool shown) const
    {
        return run->waitForDump(
            [&](const nlohmann::json& dump)
            { return dump.contains("window") && (showingCount(dump["window"], name) > 0) == shown; });
    }

    void quitCleanly()
    {
        reportFigures(*run);
        EXPECT_EQ(run->quit(), 0);
        const auto last = run->dump();
        EXPECT_EQ(openHandles(last), 0);
        EXPECT_EQ(last["simulator"].value("exitsWithOpenHandles", -1), 0);
        EXPECT_EQ(run->folders().readLog().find("Failed to wait for disconnection on quit!"),
                  std::string::npos);
    }

    std::optional<FlowRun> run;
};

TEST_F(FlowPlugTest, StartedWithoutAnAmplifierPluggingOneInConnectsIt)
{
    run.emplace(std::vector<std::string>{});
    ASSERT_TRUE(run->waitForMainWindow());
    ASSERT_TRUE(waitForShowing("NoAmpContainer", true));

    ASSERT_TRUE(run->control({"attach 0x37:factory"}));
    ASSERT_TRUE(run->waitForSync());
    ASSERT_TRUE(waitForShowing("NoAmpContainer", false));
    const auto dump = run->dump();
    EXPECT_EQ(openHandles(dump), 1);
    EXPECT_GE(showingCount(dump["window"], "EffectSkeuoComponent"), 2);
    // The chain shown is the amplifier's current preset: its name heads the page.
    EXPECT_FALSE(findShowing(dump["window"], "Label", "BRIGHT CLEAN").empty());
    quitCleanly();
}

TEST_F(FlowPlugTest, UnpluggedDuringTheSyncTheNoAmplifierViewShowsAndNothingIsStuck)
{
    run.emplace(std::vector<std::string>{});
    ASSERT_TRUE(run->waitForMainWindow());
    ASSERT_TRUE(waitForShowing("NoAmpContainer", true));

    // Past the greeting the answers stop coming, so the synchronisation is surely under way when the
    // cable goes.
    ASSERT_TRUE(run->control({"attach 0x37:factory", "hold-after 40"}));
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return dump["harness"].value("synchronising", false); }));
    ASSERT_TRUE(run->control({"detach 1"}));

    ASSERT_TRUE(waitForShowing("NoAmpContainer", true));
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump) { return openHandles(dump) == 0; }));
    const auto dump = run->dump();
    EXPECT_FALSE(dump["harness"].value("connected", true));
    EXPECT_FALSE(dump["harness"].value("synchronising", true)) << "the cut-off sync still counted as running";
    // Only the notice of the lost amplifier is up, no overlay of the broken synchronisation.
    EXPECT_EQ(dump.value("modal", -1), 1);
    EXPECT_FALSE(findShowing(dump["window"], "Label", "Disconnected").empty());
    EXPECT_TRUE(findShowing(dump["window"], "Label", "Syncing...").empty());

    // Plugged in again, it connects and synchronises as if nothing had happened.
    ASSERT_TRUE(run->control({"attach 0x37:factory"}));
    EXPECT_TRUE(run->waitForSync());
    EXPECT_TRUE(waitForShowing("NoAmpContainer", false));
    quitCleanly();
}

TEST_F(FlowPlugTest, AnAmplifierFallingSilentIsRestartedThenDisconnected)
{
    run.emplace(std::vector<std::string>{});
    ASSERT_TRUE(run->waitForMainWindow());
    ASSERT_TRUE(waitForShowing("NoAmpContainer", true));

    // It answers the greeting and the first requests of the synchronisation, then nothing more.
    ASSERT_TRUE(run->control({"attach 0x37:factory", "silence-after 40"}));
    ASSERT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return dump["harness"].value("synchronising", false); }));

    // While the synchronisation is restarted the amplifier still counts as connected and the editor
    // says it is connecting again.
    ASSERT_TRUE(run->waitForDump(
        [](const nlohmann::json& dump)
        {
            return dump.contains("harness") && dump["harness"].value("reconnections", 0) > 0 &&
                   dump["harness"].value("connected", false) && !connectingShown(dump).empty();
        },
        std::chrono::seconds(60)))
        << "no \"Connecting...\" while the synchronisation was restarted";

    // Every unanswered request restarts the synchronisation until the editor gives the amplifier up.
    ASSERT_TRUE(run->waitForDump(
        [](const nlohmann::json& dump) {
            return dump.contains("harness") && !dump["harness"].value("connected", true) &&
                   openHandles(dump) == 0;
        },
        std::chrono::seconds(90)));
    EXPECT_TRUE(waitForShowing("NoAmpContainer", true));
    // The notice of the lost amplifier (with its Rescan button) takes the place of the progress:
    // nothing says it is still connecting.
    EXPECT_TRUE(run->waitForDump([](const nlohmann::json& dump)
                                 { return !findShowingAnywhere(dump, "Button", "Rescan").empty(); }));
    const auto settled = run->dump();
    EXPECT_TRUE(connectingShown(settled).empty()) << "\"Connecting...\" stayed after the disconnection";
    EXPECT_EQ(settled.value("modal", -1), 1);
    // One restart for each loss but the last, which ends the connection instead.
    EXPECT_EQ(settled["harness"].value("reconnections", -1), 11);
    // The amplifier was told of each new start (a synchronisation's begin), and none came to an end.
    const auto last = run->dump();
    ASSERT_EQ(last["simulator"]["devices"].size(), 1u);
    const auto& modal = last["simulator"]["devices"][0]["modalHistory"];
    EXPECT_GT(std::count(modal.begin(), modal.end(), syncBegin), 1);
    EXPECT_EQ(std::count(modal.begin(), modal.end(), syncEnd), 0);
    EXPECT_EQ(last["harness"].value("syncsFinished", -1), 0);
    quitCleanly();
}

} // namespace
