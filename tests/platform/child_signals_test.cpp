#include "application/platform/ProcessSignals.h"
#include "application/platform/XdgUrlLauncher.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace kvex::test
{
namespace
{
namespace fs = std::filesystem;
using sevo::ui::ProcessSignals;
using sevo::ui::XdgUrlLauncher;

// The editor's quit and dump signals.
constexpr int answeredSignals[] = {SIGTERM, SIGINT, SIGUSR1};

// The signal lines of a child's /proc/self/status ("SigBlk", "SigIgn", "SigCgt"), as masks.
using SignalState = std::map<std::string, std::uint64_t>;

bool hasAny(std::uint64_t mask)
{
    for (const int signal : answeredSignals)
    {
        if ((mask & (std::uint64_t{1} << (signal - 1))) != 0)
            return true;
    }
    return false;
}

// The helper program that writes its signal state to a file and ends; the file is named through the
// environment, which every child inherits.
class SignalReporter
{
public:
    SignalReporter()
        : folder_(fs::temp_directory_path() / ("child-signals-" + std::to_string(::getpid())))
    {
        fs::create_directories(folder_);
        ::setenv("SIGNAL_REPORT", report().c_str(), 1);
    }
    ~SignalReporter()
    {
        ::unsetenv("SIGNAL_REPORT");
        fs::remove_all(folder_);
    }

    static std::string program() { return SIGNAL_REPORT_HELPER; }
    fs::path report() const { return folder_ / "signals.txt"; }

    std::optional<SignalState> waitForReport() const
    {
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!fs::exists(report()))
        {
            if (std::chrono::steady_clock::now() > giveUp)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        SignalState state;
        std::ifstream in(report());
        std::string name;
        std::string mask;
        while (std::getline(in, name, ':') && in >> mask)
        {
            state[name.substr(name.find_first_not_of("\n"))] = std::stoull(mask, nullptr, 16);
        }
        return state;
    }

private:
    fs::path folder_;
};

// Puts the process's signal handling back as the test found it.
class ChildSignalsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        for (const int signal : answeredSignals)
            ::signal(signal, SIG_DFL);
    }

    static void expectDefaults(const SignalState& state)
    {
        ASSERT_EQ(state.count("SigBlk"), 1u);
        EXPECT_FALSE(hasAny(state.at("SigBlk"))) << std::hex << state.at("SigBlk");
        EXPECT_FALSE(hasAny(state.at("SigIgn"))) << std::hex << state.at("SigIgn");
        EXPECT_FALSE(hasAny(state.at("SigCgt"))) << std::hex << state.at("SigCgt");
    }

    SignalReporter reporter;
};

// The opener is started from whatever thread asks, and that thread may block signals or the process
// may ignore one: the opener still gets the default mask and dispositions.
TEST_F(ChildSignalsTest, OpenerStartsWithDefaultSignalsWhateverTheCallerBlocks)
{
    const ProcessSignals watcher({SIGTERM, SIGINT, SIGUSR1}, [](int) {});
    ::signal(SIGINT, SIG_IGN);
    XdgUrlLauncher launcher(reporter.program(), [](std::function<void()> work) { work(); });
    bool started = false;
    std::thread(
        [&]
        {
            sigset_t blocked;
            sigemptyset(&blocked);
            for (const int signal : answeredSignals)
                sigaddset(&blocked, signal);
            pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
            started = launcher.open("https://example.com/");
        })
        .join();
    ASSERT_TRUE(started);
    const auto state = reporter.waitForReport();
    ASSERT_TRUE(state);
    expectDefaults(*state);
}

// A library's own child (a D-Bus or keyring helper) started by fork and exec from a thread of its
// own, while the program answers its signals: nothing is blocked anywhere, and the caught signals
// are back at their default action after exec.
TEST_F(ChildSignalsTest, ChildOfAnotherThreadInheritsNoBlockedSignals)
{
    ASSERT_TRUE(ProcessSignals::catchInProcess({SIGTERM, SIGINT, SIGUSR1}));
    const ProcessSignals watcher({SIGTERM, SIGINT, SIGUSR1}, [](int) {});
    pid_t child = -1;
    std::thread(
        [&]
        {
            const std::string program = reporter.program();
            child = ::fork();
            if (child == 0)
            {
                char* const argv[] = {const_cast<char*>(program.c_str()), nullptr};
                ::execv(program.c_str(), argv);
                ::_exit(127);
            }
        })
        .join();
    ASSERT_GT(child, 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto state = reporter.waitForReport();
    ASSERT_TRUE(state);
    expectDefaults(*state);
}

// Signals arriving before and while the watcher runs reach its handler on its thread (two different
// signals pending at once come in the kernel's order).
TEST_F(ChildSignalsTest, CaughtSignalsReachTheWatcher)
{
    ASSERT_TRUE(ProcessSignals::catchInProcess({SIGUSR1, SIGTERM}));
    ASSERT_EQ(::kill(::getpid(), SIGUSR1), 0);

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> received;
    const ProcessSignals watcher({SIGUSR1, SIGTERM},
                                 [&](int signal)
                                 {
                                     std::lock_guard<std::mutex> lock(mutex);
                                     received.push_back(signal);
                                     changed.notify_all();
                                 });
    ASSERT_TRUE(watcher.isWatching());
    ASSERT_EQ(::kill(::getpid(), SIGTERM), 0);

    std::unique_lock<std::mutex> lock(mutex);
    changed.wait_for(lock, std::chrono::seconds(20), [&] { return received.size() >= 2; });
    std::sort(received.begin(), received.end());
    EXPECT_EQ(received, (std::vector<int>{SIGUSR1, SIGTERM}));
}

// Signals come in all the time (the quit signals, the test editor's dumps): another thread's wait
// must not end early on them, as a poll or a timed wait does when a signal lands on its thread.
TEST_F(ChildSignalsTest, CaughtSignalsInterruptNoOtherThread)
{
    ASSERT_TRUE(ProcessSignals::catchInProcess({SIGUSR1}));
    std::mutex mutex;
    std::condition_variable changed;
    int received = 0;
    const ProcessSignals watcher({SIGUSR1},
                                 [&](int)
                                 {
                                     std::lock_guard<std::mutex> lock(mutex);
                                     ++received;
                                     changed.notify_all();
                                 });
    const int wake = ::eventfd(0, EFD_CLOEXEC);
    ASSERT_GE(wake, 0);
    int pollResult = 0;
    int pollError = 0;
    std::thread waiter(
        [&]
        {
            pollfd fd{wake, POLLIN, 0};
            pollResult = ::poll(&fd, 1, 20000);
            pollError = errno;
        });
    constexpr int sent = 20;
    for (int i = 0; i < sent; ++i)
    {
        ASSERT_EQ(::kill(::getpid(), SIGUSR1), 0);
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait_for(lock, std::chrono::seconds(20), [&] { return received > i; });
    }
    const std::uint64_t one = 1;
    ASSERT_EQ(::write(wake, &one, sizeof one), static_cast<ssize_t>(sizeof one));
    waiter.join();
    ::close(wake);
    EXPECT_EQ(received, sent);
    EXPECT_EQ(pollResult, 1) << "the wait ended early: " << std::strerror(pollError);
}

} // namespace
} // namespace kvex::test
