// What the flows start ends with them: a program's whole process group, the orphans it leaves (taken
// in by the test process and reaped), the flow's own D-Bus session and keyring, and nothing that an
// editor would start by itself for want of a session.
#include "support/FlowRun.h"
#include "support/PrivateSecretService.h"
#include "support/ProcessGroup.h"

#include <gtest/gtest.h>

#include <dirent.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace kvex::sevo::e2e;

namespace
{

// The processes of the group, from /proc.
int membersOf(pid_t group)
{
    int count = 0;
    if (DIR* folder = ::opendir("/proc"))
    {
        while (const dirent* entry = ::readdir(folder))
        {
            const std::string name = entry->d_name;
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            std::ifstream stream("/proc/" + name + "/stat");
            std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
            const auto close = text.rfind(')');
            if (close == std::string::npos)
                continue;
            std::istringstream fields(text.substr(close + 1));
            std::string state;
            pid_t parent = 0;
            pid_t processGroup = 0;
            fields >> state >> parent >> processGroup;
            if (processGroup == group)
                ++count;
        }
        ::closedir(folder);
    }
    return count;
}

std::string describeChildren()
{
    std::string text;
    for (const auto pid : ProcessGroup::childrenOfThisProcess())
    {
        std::ifstream stream("/proc/" + std::to_string(pid) + "/cmdline");
        std::string command((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
        for (auto& c : command)
            if (c == '\0')
                c = ' ';
        text += std::to_string(pid) + ": " + command + "\n";
    }
    return text;
}

TEST(FlowProcessesTest, EndingAGroupEndsWhatItsProgramStartedEvenOrphansAndOnesThatIgnoreTerm)
{
    // A child in the background, an orphan (its parent, the subshell, is gone at once) and the
    // program itself, which does not stop when asked.
    ProcessGroup program(
        {"/bin/sh", "-c", "sleep 600 & (sleep 600 &); trap '' TERM; while :; do sleep 1; done"},
        environmentWith({}));
    ASSERT_TRUE(program.valid());
    const auto group = program.group();
    ASSERT_TRUE(waitUntil([&] { return membersOf(group) >= 4; })) << membersOf(group) << " processes";

    program.end(SIGTERM, std::chrono::milliseconds(200));
    EXPECT_FALSE(ProcessGroup::groupAlive(group));
    EXPECT_TRUE(ProcessGroup::childrenOfThisProcess().empty()) << describeChildren();
}

TEST(FlowProcessesTest, TheFlowsSessionAndKeyringEndWithIt)
{
    pid_t group = -1;
    {
        PrivateSecretService secrets;
        ASSERT_TRUE(secrets.running());
        group = secrets.group();
        EXPECT_GE(membersOf(group), 2) << "the bus and the keyring";
    }
    EXPECT_FALSE(ProcessGroup::groupAlive(group));
    EXPECT_TRUE(ProcessGroup::childrenOfThisProcess().empty()) << describeChildren();
}

// The editor keeps its sign-in in the desktop's secret store: without a session of the flow's own
// it must not start one (it would outlive the flow, and reach the user's keyring on a desktop).
TEST(FlowProcessesTest, AnEditorRunLeavesNoProcessBehind)
{
    pid_t group = -1;
    {
        FlowRun run({"0x37"});
        ASSERT_TRUE(run.waitForMainWindow());
        ASSERT_TRUE(run.waitForSync());
        group = run.editor().group();
        EXPECT_EQ(run.quit(), 0);
    }
    EXPECT_FALSE(ProcessGroup::groupAlive(group));
    EXPECT_TRUE(ProcessGroup::childrenOfThisProcess().empty()) << describeChildren();
}

} // namespace
