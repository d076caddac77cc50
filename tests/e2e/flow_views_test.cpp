// What the window shows as a user meets it: the no-amplifier view without an amplifier, and the
// current preset's chain once the amplifier the editor opened by itself has synchronised.
#include "support/DumpTree.h"
#include "support/FlowRun.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace kvex::sevo::e2e;

namespace
{

class FlowViewsTest : public testing::Test
{
protected:
    void TearDown() override
    {
        if (run && HasFailure())
            ADD_FAILURE() << run->keepArtefacts(
                testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + std::string(".") +
                testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    bool waitForWindowShowing(const std::string& name, bool shown)
    {
        return run->waitForDump(
            [&](const nlohmann::json& dump)
            { return dump.contains("window") && (showingCount(dump["window"], name) > 0) == shown; });
    }

    std::optional<FlowRun> run;
};

TEST_F(FlowViewsTest, WithoutAnAmplifierTheNoAmplifierViewShows)
{
    run.emplace(std::vector<std::string>{});
    ASSERT_TRUE(run->waitForMainWindow());
    EXPECT_TRUE(waitForWindowShowing("NoAmpContainer", true));
    EXPECT_EQ(showingCount(run->dump()["window"], "EffectSkeuoComponent"), 0);
    EXPECT_EQ(run->quit(), 0);
}

TEST_F(FlowViewsTest, TheSynchronisedAmplifiersChainShowsInTheOverview)
{
    run.emplace(std::vector<std::string>{"0x37"});
    ASSERT_TRUE(run->waitForMainWindow());
    ASSERT_TRUE(waitForWindowShowing("EffectSkeuoComponent", true));
    const auto dump = run->dump();
    // The amplifier and the effects of the chain, and no no-amplifier view beside them.
    EXPECT_GE(showingCount(dump["window"], "EffectSkeuoComponent"), 2);
    EXPECT_EQ(showingCount(dump["window"], "NoAmpContainer"), 0);
    EXPECT_EQ(run->quit(), 0);
}

} // namespace
