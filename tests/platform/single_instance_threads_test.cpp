/*
 * Exercises the rule that one process becomes the primary by taking a lock in a folder and
 * listening on a socket there, while later starts become secondary and hand their text over. Most
 * tests run both sides inside one process, with an inbox collecting what the listener accepts. Raw
 * sockets and hand-made lock holders play the peers that stay silent, send slowly or never answer.
 * The remaining tests cover the choice of folder from the environment and the UTF-8 check. Each
 * fixture works in a temporary folder of its own.
 */
#include "application/platform/SingleInstance.h"

#include "common/LogCapture.h"
#include "common/Waiting.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kvex::test
{
namespace
{
namespace fs = std::filesystem;
using sevo::ui::SingleInstance;
using Role = SingleInstance::Role;
using HandOver = SingleInstance::HandOver;

// The messages the listening instance was handed, waited for explicitly.
class Inbox
{
public:
    // The listener calls this from its own thread, hence the mutex. It captures this, so an Inbox
    // has to be declared before the SingleInstance that uses it, to be destroyed after it.
    SingleInstance::MessageHandler handler()
    {
        return [this](std::string message)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(std::move(message));
            changed_.notify_all();
        };
    }
    // Returns whatever has arrived once count is reached or 20 s have passed, so a lost message
    // shows up as a failed comparison instead of a hang. The result can hold more than count
    // messages.
    std::vector<std::string> waitFor(std::size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait_for(lock, std::chrono::seconds(20), [&] { return messages_.size() >= count; });
        return messages_;
    }
    std::vector<std::string> messages()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return messages_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> messages_;
};

class SingleInstanceTest : public ::testing::Test
{
protected:
    // Process id and test name keep parallel runs apart; the folder is removed first because a
    // process id can come round again and leave old files in the way.
    SingleInstanceTest()
        : folder_(fs::temp_directory_path() /
                  ("single-instance-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(folder_);
    }
    ~SingleInstanceTest() override { fs::remove_all(folder_); }

    // A uid other than the caller's makes the listener treat this very process as a stranger. The
    // read time-out of 300 ms keeps tests with a stalled peer short.
    SingleInstance::Options options(uid_t uid = ::getuid()) const
    {
        SingleInstance::Options result;
        result.directories = {folder()};
        result.acceptedUid = uid;
        result.readTimeout = std::chrono::milliseconds(300);
        return result;
    }

    // A subfolder that the fixture doesn't create, so start has to make it itself unless a test
    // does so beforehand.
    fs::path folder() const { return folder_ / "corvane-sevo"; }

    fs::path folder_;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsCommandLineToTheFirst)
{
    Inbox inbox;
    SingleInstance first(options());
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);

    SingleInstance second(options());
    // An empty handler is enough here, because a secondary instance receives nothing.
    ASSERT_EQ(second.start({}), Role::secondary);
    ASSERT_EQ(second.sendToPrimary("zuvodedevuz://loggedin?code=abc&state=xyz"), HandOver::delivered);
    // Quotes, blanks and shell syntax must arrive byte for byte, which shows that the text is
    // neither split nor interpreted on the way.
    ASSERT_EQ(second.sendToPrimary("\"quoted\" text with blanks; $(touch p)"), HandOver::delivered);

    EXPECT_EQ(inbox.waitFor(2), (std::vector<std::string>{"zuvodedevuz://loggedin?code=abc&state=xyz",
                                                          "\"quoted\" text with blanks; $(touch p)"}));
    const auto mode = fs::status(folder()).permissions();
    // The folder has to be 0700: full access for the owner and none for group or others.
    EXPECT_EQ(mode & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SingleInstanceTest, TheLockPassesOnWhenTheFirstEnds)
{
    Inbox inbox;
    {
        SingleInstance first(options());
        ASSERT_EQ(first.start({}), Role::primary);
    }
    // The block above has destroyed the first instance, so its lock must be free by now, and its
    // socket must not keep the new primary from listening.
    SingleInstance next(options());
    ASSERT_EQ(next.start(inbox.handler()), Role::primary);
    // Never started: handing over needs only the folder from the options, not a role.
    SingleInstance sender(options());
    EXPECT_EQ(sender.sendToPrimary("hello"), HandOver::delivered);
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{"hello"});
}

TEST_F(SingleInstanceTest, StaleSocketFileIsReplaced)
{
    fs::create_directories(folder());
    // An existing file at the socket's path makes bind fail, so the new primary has to clear it
    // away before it can listen.
    std::ofstream(folder() / "instance.socket") << "left over";
    Inbox inbox;
    SingleInstance first(options());
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);
    EXPECT_EQ(SingleInstance(options()).sendToPrimary("after a crash"), HandOver::delivered);
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{"after a crash"});
}

struct RefusedCase
{
    const char* name;
    std::string message;
};

class SingleInstanceRefusalTest : public SingleInstanceTest, public ::testing::WithParamInterface<RefusedCase>
{
};

TEST_P(SingleInstanceRefusalTest, MessageIsDroppedAndTheNextOneStillArrives)
{
    LogCapture log;
    Inbox inbox;
    SingleInstance first(options());
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);
    // The outcome of this send is left open; what counts is that the inbox ends up holding "next"
    // and nothing else, so the listener has survived the refused message.
    SingleInstance(options()).sendToPrimary(GetParam().message);
    SingleInstance(options()).sendToPrimary("next");
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{"next"});
}

// 4097 is one byte over the longest accepted message of 4096. The other four are only a few bytes
// long, so their length can't be what gets them refused.
INSTANTIATE_TEST_SUITE_P(Messages, SingleInstanceRefusalTest,
                         ::testing::Values(RefusedCase{"OverLong", std::string(4097, 'a')},
                                           RefusedCase{"NotUtf8", std::string("caf\xe9")},
                                           RefusedCase{"Surrogate", std::string("\xed\xa0\x80")},
                                           RefusedCase{"Overlong", std::string("\xc0\xaf")},
                                           RefusedCase{"Truncated", std::string("ab\xe2\x82")}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

TEST_F(SingleInstanceTest, LongestAcceptedMessageArrivesWhole)
{
    Inbox inbox;
    SingleInstance first(options());
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);
    // Exactly at the limit. Comparing the whole text also catches a message that was cut or
    // delivered in pieces.
    const std::string message(4096, 'z');
    ASSERT_EQ(SingleInstance(options()).sendToPrimary(message), HandOver::delivered);
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{message});
}

TEST_F(SingleInstanceTest, PeerOfAnotherUserIsNotHeard)
{
    LogCapture log;
    Inbox inbox;
    // The sender can't change its user without privileges, so the listener is told to expect a
    // different one instead.
    SingleInstance first(options(::getuid() + 1));
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);
    // The listener may close before the whole message is written, so the send itself can fail; it
    // returns only once the listener has closed its end, after the refusal was logged.
    SingleInstance(options()).sendToPrimary("from a stranger");
    // Neither check needs to wait, because the send above has already returned after the refusal.
    EXPECT_NE(log.text().find("refused a hand-over from another user"), std::string::npos);
    EXPECT_TRUE(inbox.messages().empty());
}

TEST_F(SingleInstanceTest, SilentPeerIsCutOffAndDoesNotBlockTheNext)
{
    Inbox inbox;
    SingleInstance first(options());
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);

    const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string path = (folder() / "instance.socket").string();
    // The extra byte copies the terminating null; path and null together must fit in sun_path.
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::connect(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    // The socket then stays open, so the listener gets neither more bytes nor an end of the
    // message and has only its time-out to go by. The unfinished "partial" must not show up in the
    // inbox.
    ASSERT_TRUE(::write(silent, "partial", 7) == 7);

    EXPECT_EQ(SingleInstance(options()).sendToPrimary("after the silent one"), HandOver::delivered);
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{"after the silent one"});
    ::close(silent);
}

// Stands in for an instance that holds the lock and listens but never takes a message (stopped by
// SIGSTOP, or hung): the kernel queues the connection and nobody reads it.
class StoppedPrimary
{
public:
    explicit StoppedPrimary(const fs::path& folder)
    {
        fs::create_directories(folder);
        ::chmod(folder.c_str(), 0700);
        // The lock belongs to this open file, not to the process, so a SingleInstance that opens
        // the same file in this process still finds it taken.
        lock_ = ::open((folder / "instance.lock").c_str(), O_RDWR | O_CREAT, 0600);
        EXPECT_EQ(::flock(lock_, LOCK_EX | LOCK_NB), 0);
        listener_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const sockaddr_un address = addressOf(folder / "instance.socket");
        EXPECT_EQ(::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        // With a backlog, connect succeeds without an accept. The sender thus gets as far as a
        // connection and then waits in vain, unlike in the case where nobody listens.
        EXPECT_EQ(::listen(listener_, 4), 0);
    }
    ~StoppedPrimary()
    {
        ::close(listener_);
        ::close(lock_);
    }
    StoppedPrimary(const StoppedPrimary&) = delete;
    StoppedPrimary& operator=(const StoppedPrimary&) = delete;

    // Static and public because SlowSender builds its address with it too. The path must leave
    // room in sun_path for the terminating null, which is copied along.
    static sockaddr_un addressOf(const fs::path& path)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, path.c_str(), path.string().size() + 1);
        return address;
    }

private:
    int lock_ = -1;
    int listener_ = -1;
};

TEST_F(SingleInstanceTest, ASecondStartGivesUpOnAStoppedPrimaryAtItsDeadline)
{
    const StoppedPrimary stopped(folder());
    auto shortWait = options();
    // Bounds the whole wait for an answer, so the test ends after about 300 ms although the
    // primary never reads.
    shortWait.handOverTimeout = std::chrono::milliseconds(300);
    SingleInstance second(shortWait);
    ASSERT_EQ(second.start({}), Role::secondary);
    EXPECT_EQ(second.sendToPrimary("zuvodedevuz://loggedin?code=c&state=s"), HandOver::noAnswer);
    // Nobody listening at all is told apart from nobody answering.
    EXPECT_EQ(SingleInstance(options()).sendToPrimary("x"), HandOver::noAnswer);
}

TEST_F(SingleInstanceTest, NobodyListeningIsAFailedHandOver)
{
    // The folder exists but holds no socket, so connecting fails at once, and the result is failed
    // rather than noAnswer.
    fs::create_directories(folder());
    EXPECT_EQ(SingleInstance(options()).sendToPrimary("x"), HandOver::failed);
}

// Sends one byte at a time, each well within the read time-out, until told to stop or cut off.
class SlowSender
{
public:
    explicit SlowSender(const fs::path& socket)
        : fd_(::socket(AF_UNIX, SOCK_STREAM, 0))
    {
        const sockaddr_un address = StoppedPrimary::addressOf(socket);
        // Connecting happens before the thread starts, so connected_ is settled by the time anyone
        // reads it. If it fails, the first send fails too and the thread ends by itself.
        connected_ = ::connect(fd_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
        thread_ = std::thread([this] { run(); });
    }
    ~SlowSender()
    {
        {
            // Setting the flag under the mutex keeps the thread from missing it between testing
            // the condition and going to sleep.
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        // Joined before the socket is closed, so the thread can't send on a descriptor number that
        // has been given to something else.
        thread_.join();
        ::close(fd_);
    }
    SlowSender(const SlowSender&) = delete;
    SlowSender& operator=(const SlowSender&) = delete;

    bool connected() const { return connected_; }
    bool sending() const { return sending_; }

private:
    void run()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // MSG_NOSIGNAL turns a connection closed by the listener into a failed send; without it
        // SIGPIPE would end the test program. That failure is how the cut-off is noticed.
        while (!stop_ && ::send(fd_, "a", 1, MSG_NOSIGNAL) == 1)
        {
            // Gives up the mutex while waiting, which lets the destructor set stop_ and end the
            // pause early.
            wake_.wait_for(lock, std::chrono::milliseconds(100), [this] { return stop_; });
        }
        sending_ = false;
    }

    int fd_;
    bool connected_ = false;
    // Read by the test thread without the mutex, so it has to be atomic.
    std::atomic<bool> sending_{true};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

TEST_F(SingleInstanceTest, ASlowSenderHoldsUpNoOneAndIsCutOffAtItsDeadline)
{
    LogCapture log;
    Inbox inbox;
    // The next start gives up before the slow one's deadline: it gets through only if it is served
    // beside the slow one rather than after it.
    auto patient = options();
    // At one byte every 100 ms, about 30 bytes arrive within these 3 s, far below the size limit,
    // so only the deadline can end the slow connection.
    patient.readTimeout = std::chrono::milliseconds(3000);
    patient.handOverTimeout = std::chrono::milliseconds(2000);
    SingleInstance first(patient);
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);
    const SlowSender slow(folder() / "instance.socket");
    ASSERT_TRUE(slow.connected());

    EXPECT_EQ(SingleInstance(patient).sendToPrimary("next"), HandOver::delivered);
    EXPECT_TRUE(slow.sending()) << "the next hand-over went through while the slow one still sent";
    EXPECT_EQ(inbox.messages(), std::vector<std::string>{"next"});

    // Its bytes keep coming within each read's time-out, but the whole message is late: cut off.
    EXPECT_TRUE(testsupport::eventually([&] { return !slow.sending(); }));
    EXPECT_NE(log.text().find("hand-over not completed in time"), std::string::npos);
    // The bytes of the slow sender must be discarded, not handed over as a shortened message.
    EXPECT_EQ(inbox.messages(), std::vector<std::string>{"next"});
}

// (Named briefly: the socket's path, which holds the test's name, must fit a socket address.)
TEST_F(SingleInstanceTest, ForeignFolderIsRefused)
{
    LogCapture log;
    const fs::path foreign = folder_ / "run" / "corvane-sevo";
    const fs::path fallback = folder_ / "cache" / "corvane-sevo";
    auto withStranger = options();
    withStranger.directories = {foreign, fallback};
    // Reports another owner for the first folder only, which spares the test a real change of
    // ownership. The path is captured by value, so the copies of these options stay valid on their
    // own.
    withStranger.folderOwner = [foreign](const fs::path& path, const struct stat& info)
    {
        return path == foreign ? ::getuid() + 1 : info.st_uid;
    };

    Inbox inbox;
    SingleInstance first(withStranger);
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);
    EXPECT_EQ(first.directory(), fallback);
    EXPECT_NE(log.text().find(foreign.string() + " is not a folder of this user"), std::string::npos);
    // A refused folder must be left without a socket, since a later start would otherwise find two
    // meeting places.
    EXPECT_FALSE(fs::exists(foreign / "instance.socket"));
    const auto mode = fs::status(fallback).permissions();
    EXPECT_EQ(mode & fs::perms::all, fs::perms::owner_all);

    // Has to refuse the same folder and reach the same fallback, or the two starts would both
    // become primary.
    SingleInstance second(withStranger);
    ASSERT_EQ(second.start({}), Role::secondary);
    EXPECT_EQ(second.sendToPrimary("through the fallback"), HandOver::delivered);
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{"through the fallback"});
}

// Sets environment variables for one test and puts the old values back.
class ScopedEnvironment
{
public:
    // A null value unsets the variable. Names must be distinct, because a repeated one would be
    // saved with the value set just before.
    ScopedEnvironment(std::initializer_list<std::pair<const char*, const char*>> values)
    {
        for (const auto& [name, value] : values)
        {
            const char* old = std::getenv(name);
            // Copied into a string because setenv may invalidate the pointer from getenv; nullopt
            // keeps "was not set" apart from "was empty".
            saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
            value ? ::setenv(name, value, 1) : ::unsetenv(name);
        }
    }
    ~ScopedEnvironment()
    {
        for (const auto& [name, value] : saved_)
            value ? ::setenv(name.c_str(), value->c_str(), 1) : ::unsetenv(name.c_str());
    }
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

private:
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

// A null pointer in runtime, cache or home stands for a variable that isn't set.
struct FolderCase
{
    const char* name;
    const char* runtime;
    const char* cache;
    const char* home;
    std::vector<fs::path> expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FolderCase; it prints the name instead of the raw bytes.
void PrintTo(const FolderCase& folderCase, std::ostream* os)
{
    *os << folderCase.name;
}

class SingleInstanceFolderTest : public ::testing::TestWithParam<FolderCase>
{
};

TEST_P(SingleInstanceFolderTest, FallbackIsAFolderOfTheUsersOwnNeverTheSharedTemporaryOne)
{
    const auto& param = GetParam();
    // Must be in place before defaultDirectories is called and last until the comparisons are
    // done.
    const ScopedEnvironment environment{
        {"XDG_RUNTIME_DIR", param.runtime}, {"XDG_CACHE_HOME", param.cache}, {"HOME", param.home}};
    const auto folders = SingleInstance::defaultDirectories();
    EXPECT_EQ(folders, param.expected);
    for (const auto& folder : folders)
        EXPECT_NE(folder.string().rfind(fs::temp_directory_path().string(), 0), 0u) << folder;
}

// The order of the expected folders matters, runtime before cache. In RelativeValuesIgnored, "run"
// and "cache" lack a leading slash, so both are skipped and only /home/u/.cache is left to build
// on.
INSTANTIATE_TEST_SUITE_P(
    Environments, SingleInstanceFolderTest,
    ::testing::Values(
        FolderCase{"RuntimeThenCache",
                   "/run/user/7",
                   "/home/u/.cache-x",
                   "/home/u",
                   {"/run/user/7/corvane-sevo", "/home/u/.cache-x/corvane-sevo"}},
        FolderCase{"NoRuntimeFolder", nullptr, nullptr, "/home/u", {"/home/u/.cache/corvane-sevo"}},
        FolderCase{"RelativeValuesIgnored", "run", "cache", "/home/u", {"/home/u/.cache/corvane-sevo"}},
        FolderCase{"CacheHomeWithoutRuntime", nullptr, "/c", "/home/u", {"/c/corvane-sevo"}}),
    [](const auto& testInfo) { return std::string(testInfo.param.name); });

// The empty text counts as valid, and the samples include characters of two, three and four bytes.
TEST(SingleInstanceUtf8Test, ValidTextsPass)
{
    for (const std::string& text : {std::string(), std::string("plain"), std::string("caf\xc3\xa9"),
                                   std::string("\xe2\x82\xac"), std::string("\xf0\x9f\x8e\xb8")})
    {
        EXPECT_TRUE(SingleInstance::isValidUtf8(text)) << text;
    }
}

} // namespace
} // namespace kvex::test
