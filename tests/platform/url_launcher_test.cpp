/*
 * Tests which addresses may be opened and how the launcher runs an external opener for them. A
 * small shell script takes the opener's place and records its arguments, so a test can compare
 * what the child process received. The outcome arrives in two steps: open tells at once whether a
 * child was started, and a completion reports later how it exited. That completion goes through a
 * post function, which the tests either run on the spot or queue to control when it happens.
 */
#include "application/platform/UrlLauncher.h"
#include "application/platform/XdgUrlLauncher.h"

#include "app-support/RecordingUrlLauncher.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvex::test
{
namespace
{
namespace fs = std::filesystem;
using sevo::ui::UrlLauncher;
using sevo::ui::XdgUrlLauncher;

struct AddressCase
{
    const char* address;
    bool openable;
};

class OpenableAddressTest : public ::testing::TestWithParam<AddressCase>
{
};

// The address is streamed into the failure message because the parameter alone wouldn't identify
// it readably.
TEST_P(OpenableAddressTest, OnlyHttpsOrLoopbackHttp)
{
    EXPECT_EQ(UrlLauncher::isOpenableAddress(GetParam().address), GetParam().openable) << GetParam().address;
}

// Shell characters are no reason for refusal, since the address is passed on as a single argument.
// User information, a missing host and a line break are refused even with https, and "--help"
// would reach the opener as an option.
INSTANTIATE_TEST_SUITE_P(
    Addresses, OpenableAddressTest,
    ::testing::Values(AddressCase{"https://help.example.com/SevoSupport", true},
                      AddressCase{"HTTPS://help.example.com", true},
                      AddressCase{"https://h/a b;$(touch x)", true},
                      AddressCase{"http://127.0.0.1:8080/login", true},
                      AddressCase{"http://localhost/", true}, AddressCase{"http://[::1]:99/", true},
                      AddressCase{"http://example.com/", false}, AddressCase{"file:///etc/passwd", false},
                      AddressCase{"javascript:alert(1)", false},
                      AddressCase{"https://user@example.com/", false}, AddressCase{"https:///path", false},
                      AddressCase{"", false}, AddressCase{"https://example.com/\nsecond", false},
                      AddressCase{"--help", false}));

// A stand-in `xdg-open` in a folder of its own that writes its argument count and each argument on
// a line of a file, then exits with the status it is given.
class FakeOpener
{
public:
    // The counter separates several openers within one process, the process id those of parallel
    // runs.
    explicit FakeOpener(int exitStatus = 0)
        : folder_(fs::temp_directory_path() /
                  ("url-launcher-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++)))
    {
        fs::create_directories(folder_);
        const fs::path script = folder_ / "xdg-open";
        // The temporary stream is closed at the end of this statement, which matters because Linux
        // refuses to execute a file that is still open for writing.
        std::ofstream(script) << "#!/bin/sh\n"
                              << "{ echo \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '"
                              << record().string() << "'\nexit " << exitStatus << "\n";
        fs::permissions(script, fs::perms::owner_all);
    }
    ~FakeOpener() { fs::remove_all(folder_); }

    fs::path program() const { return folder_ / "xdg-open"; }
    fs::path record() const { return folder_ / "record.txt"; }
    const fs::path& folder() const { return folder_; }

    // Complete only after the script has exited, so wait for the exit report first. A missing file
    // yields an empty text.
    std::string recorded() const
    {
        std::ifstream in(record());
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    static inline int counter_ = 0;
    fs::path folder_;
};

// Runs a launcher's completion on the thread that saw the exit; these tests have no message loop.
void runAtOnce(std::function<void()> work)
{
    work();
}

XdgUrlLauncher launcherFor(const std::string& program)
{
    return XdgUrlLauncher(program, runAtOnce);
}

// The exit report of one launch, waited for explicitly.
class ExitReport
{
public:
    UrlLauncher::Completion callback()
    {
        return [this](bool opened)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            result_ = opened;
            changed_.notify_all();
        };
    }
    // An empty result means that no report came within 20 s, which is different from a reported
    // failure (false).
    std::optional<bool> wait()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [this] { return result_.has_value(); });
        return result_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::optional<bool> result_;
};

TEST(XdgUrlLauncherTest, AddressArrivesAsOneArgumentAndNothingInItRuns)
{
    const FakeOpener opener;
    const std::string url = "https://h/a b;$(touch p)`touch q`|touch r";
    ExitReport report;
    const auto cwd = fs::current_path();
    // The child inherits this folder, so a shell that ran any part of the address would leave p, q
    // or r here, where the loop below looks for them.
    fs::current_path(opener.folder());
    auto launcher = launcherFor(opener.program().string());
    const bool started = launcher.open(url, report.callback());
    const auto result = report.wait();
    // Restored before the assertions, because a failing ASSERT returns from the test and would
    // leave the other tests in this folder.
    fs::current_path(cwd);

    ASSERT_TRUE(started);
    EXPECT_EQ(result, std::optional<bool>(true));
    // The leading 1 is the argument count: the blank and the semicolon haven't split the address.
    EXPECT_EQ(opener.recorded(), "1\n" + url + "\n");
    for (const char* name : {"p", "q", "r"})
    {
        EXPECT_FALSE(fs::exists(opener.folder() / name)) << name;
    }
}

TEST(XdgUrlLauncherTest, OpenerFoundOnThePath)
{
    const FakeOpener opener;
    // Copied because the pointer from getenv may not survive the setenv that follows. The fake
    // folder is put in front, so it wins over an installed xdg-open.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", (opener.folder().string() + ":" + oldPath).c_str(), 1);
    ExitReport report;
    auto launcher = launcherFor("xdg-open");
    const bool started = launcher.open("https://example.com/x", report.callback());
    const auto result = report.wait();
    ::setenv("PATH", oldPath.c_str(), 1);

    ASSERT_TRUE(started);
    EXPECT_EQ(result, std::optional<bool>(true));
    EXPECT_EQ(opener.recorded(), "1\nhttps://example.com/x\n");
}

TEST(XdgUrlLauncherTest, FailingOpenerIsReportedOnExit)
{
    const FakeOpener opener(3);
    ExitReport report;
    auto launcher = launcherFor(opener.program().string());
    // Starting succeeds even though the script goes on to exit with 3; only the completion can
    // tell that the opening failed.
    ASSERT_TRUE(launcher.open("https://example.com/", report.callback()));
    EXPECT_EQ(report.wait(), std::optional<bool>(false));
}

TEST(XdgUrlLauncherTest, MissingOpenerOrRefusedAddressStartsNothing)
{
    const FakeOpener opener;
    // A program that doesn't exist has to be reported by open itself, since there is no child
    // whose exit could be reported.
    EXPECT_FALSE(launcherFor((opener.folder() / "absent").string()).open("https://example.com/"));
    EXPECT_FALSE(launcherFor(opener.program().string()).open("http://example.com/"));
    EXPECT_FALSE(fs::exists(opener.record()));
}

// A message queue of the test's own: completions wait in it until the test runs them.
class QueuedPosts
{
public:
    XdgUrlLauncher::Post post()
    {
        // Called from the thread that saw the child exit, while the test thread waits on the
        // queue.
        return [this](std::function<void()> work)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            queue_.push_back(std::move(work));
            changed_.notify_all();
        };
    }
    bool waitForOne()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !queue_.empty(); });
    }
    void runAll()
    {
        // The work is moved out under the lock and run without it, so an item may post again
        // without a deadlock.
        std::vector<std::function<void()>> work;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            work.swap(queue_);
        }
        for (auto& item : work)
            item();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::function<void()>> queue_;
};

TEST(XdgUrlLauncherTest, CompletionRunsWherePostedAndNotOnceTheLauncherIsGone)
{
    const FakeOpener opener;
    QueuedPosts posts;
    int reports = 0;
    {
        XdgUrlLauncher launcher(opener.program().string(), posts.post());
        ASSERT_TRUE(launcher.open("https://example.com/", [&reports](bool) { ++reports; }));
        // Ensures that the completion is already queued when the launcher is destroyed, which is
        // the very case under test.
        ASSERT_TRUE(posts.waitForOne());
        EXPECT_EQ(reports, 0) << "the completion ran on the reaping thread";
    }
    // The queued item outlives its launcher and must find that out when it runs, leaving reports
    // at 0.
    posts.runAll();
    EXPECT_EQ(reports, 0);

    XdgUrlLauncher launcher(opener.program().string(), posts.post());
    ASSERT_TRUE(
        launcher.open("https://example.com/", [&reports](bool opened) { reports += opened ? 1 : 100; }));
    ASSERT_TRUE(posts.waitForOne());
    posts.runAll();
    EXPECT_EQ(reports, 1);
}

// An opener that never ends (a browser that stays in front, a hung helper) holds nothing up: the
// launcher goes at once and the child runs on until it is ended.
TEST(XdgUrlLauncherTest, OpenerThatNeverEndsDoesNotHoldTheLauncher)
{
    const FakeOpener folder;
    const fs::path script = folder.folder() / "hanging-open";
    const fs::path pidFile = folder.folder() / "pid";
    // Writing to a temporary name and renaming it makes the pid file appear complete, never half
    // written. With exec, sleep takes over the shell's process id, so the recorded number stays
    // that of the running child.
    std::ofstream(script) << "#!/bin/sh\necho $$ > '" << pidFile.string() << ".tmp'\nmv '" << pidFile.string()
                          << ".tmp' '" << pidFile.string() << "'\nexec sleep 600\n";
    fs::permissions(script, fs::perms::owner_all);
    QueuedPosts posts;
    bool reported = false;
    {
        XdgUrlLauncher launcher(script.string(), posts.post());
        ASSERT_TRUE(launcher.open("https://example.com/", [&reported](bool) { reported = true; }));
        // Keeps the launcher alive until the script has written its pid or 20 s have passed;
        // leaving the block then destroys it while the child is still running.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(pidFile) && std::chrono::steady_clock::now() < giveUp)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    pid_t pid = 0;
    std::ifstream(pidFile) >> pid;
    ASSERT_GT(pid, 0);
    // Signal 0 delivers nothing and only checks that the process exists.
    EXPECT_EQ(::kill(pid, 0), 0) << "the opener was ended with the launcher";
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    // Killing the child may lead to a queued item, but with the launcher gone it must not reach
    // the callback.
    posts.runAll();
    EXPECT_FALSE(reported);
}

TEST(UrlLauncherInstanceTest, RecorderReplacesTheProcessWideLauncherUntilItsGuardEnds)
{
    UrlLauncher* const original = &UrlLauncher::instance();
    {
        const auto installation = RecordingUrlLauncher::install();
        ASSERT_EQ(&UrlLauncher::instance(), &installation->launcher());
        EXPECT_TRUE(UrlLauncher::instance().open("https://example.com/SevoSupport"));
        // The recorder applies the address rule as well: the ftp address is refused and doesn't
        // appear in the list of opened ones.
        EXPECT_FALSE(UrlLauncher::instance().open("ftp://example.com/"));
        EXPECT_EQ(installation->launcher().opened(),
                  std::vector<std::string>{"https://example.com/SevoSupport"});
    }
    // The guard has ended with the block, so the process-wide launcher must be an XdgUrlLauncher
    // again.
    EXPECT_NE(dynamic_cast<XdgUrlLauncher*>(&UrlLauncher::instance()), nullptr);
    (void)original;
}

} // namespace
} // namespace kvex::test
