// Starting the editor with none, one or two amplifiers attached, as a user meets it: the window, then
// the amplifier the editor opens by itself (or not), and a clean quit that lets the amplifier go.
#include "support/FlowRun.h"

#include "app-support/AnalyticsRecorder.h"

#include <gtest/gtest.h>

#include <iostream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace kvex::sevo::e2e;

namespace
{

struct StartCase
{
    const char* name;
    std::vector<std::string> devices;
    // Whether the editor opens an amplifier without being asked.
    bool connectsByItself;
};

void PrintTo(const StartCase& start, std::ostream* out)
{
    *out << start.name;
}

class FlowStartTest : public testing::TestWithParam<StartCase>
{
protected:
    FlowStartTest() { recorder.clear(); }

    void TearDown() override
    {
        if (run && HasFailure())
            ADD_FAILURE() << run->keepArtefacts(
                testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + std::string(".") +
                testing::UnitTest::GetInstance()->current_test_info()->name());
    }

    static int openHandles(const nlohmann::json& dump)
    {
        return dump.contains("simulator") ? dump["simulator"].value("openHandles", -1) : -1;
    }

    kvex::test::AnalyticsRecorder& recorder = kvex::test::AnalyticsRecorder::instance();
    std::optional<FlowRun> run;
};

TEST_P(FlowStartTest, TheWindowOpensAndOnlyASingleAmplifierIsOpenedByItself)
{
    const auto& start = GetParam();
    run.emplace(start.devices, recorder.server().baseUri());
    ASSERT_TRUE(run->waitForMainWindow());

    const auto attached = start.devices.size();
    ASSERT_TRUE(run->waitForDump(
        [&](const nlohmann::json& dump)
        {
            return dump.contains("window") && dump["simulator"]["devices"].size() == attached &&
                   (!start.connectsByItself || openHandles(dump) > 0);
        }));

    if (start.connectsByItself)
    {
        ASSERT_TRUE(recorder.waitForCount("Device Selected", 1));
        const auto selected = recorder.tracked("Device Selected").front();
        EXPECT_EQ(selected.properties.value("selection_mode", ""), "auto");
    }
    else
    {
        // Every report queued so far has gone out: none of them selected an amplifier, and none is open.
        recorder.settle();
        EXPECT_EQ(recorder.count("Device Selected"), 0u);
        EXPECT_EQ(openHandles(run->dump()), 0);
    }

    // Measured for the record, not asserted.
    std::cout << "[ measure ] " << start.name << ": resident memory before quit " << run->residentKilobytes()
              << " kB\n";

    EXPECT_EQ(run->quit(), 0);
    const auto last = run->dump();
    EXPECT_EQ(openHandles(last), 0);
    EXPECT_EQ(last["simulator"].value("exitsWithOpenHandles", -1), 0);
    EXPECT_EQ(run->folders().readLog().find("Failed to wait for disconnection on quit!"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Attached, FlowStartTest,
                         testing::Values(StartCase{"None", {}, false},
                                         StartCase{"OneKestrin", {"0x37"}, true},
                                         StartCase{"OneDovra", {"0x38"}, true},
                                         StartCase{"Two", {"0x37", "0x38"}, false}),
                         [](const auto& param) { return std::string(param.param.name); });

} // namespace
