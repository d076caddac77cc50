#include "platform/SingleInstance.h"

#include "common/LogCapture.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{
namespace fs = std::filesystem;
using sevo::ui::SingleInstance;
using Role = SingleInstance::Role;

// The messages the listening instance was handed, waited for explicitly.
class Inbox
{
public:
    SingleInstance::MessageHandler handler()
    {
        return [this](std::string message)
        {
            std::lock_guard<std::mutex> lock(mutex_);
            messages_.push_back(std::move(message));
            changed_.notify_all();
        };
    }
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
    SingleInstanceTest()
        : folder_(fs::temp_directory_path() /
                  ("single-instance-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name()))
    {
        fs::remove_all(folder_);
    }
    ~SingleInstanceTest() override { fs::remove_all(folder_); }

    SingleInstance::Options options(uid_t uid = ::getuid()) const
    {
        SingleInstance::Options result;
        result.directory = folder_ / "corvane-sevo";
        result.acceptedUid = uid;
        result.readTimeout = std::chrono::milliseconds(300);
        return result;
    }

    fs::path folder_;
};

TEST_F(SingleInstanceTest, SecondStartHandsItsCommandLineToTheFirst)
{
    Inbox inbox;
    SingleInstance first(options());
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);

    SingleInstance second(options());
    ASSERT_EQ(second.start({}), Role::secondary);
    ASSERT_TRUE(second.sendToPrimary("zuvodedevuz://loggedin?code=abc&state=xyz"));
    ASSERT_TRUE(second.sendToPrimary("\"quoted\" text with blanks; $(touch p)"));

    EXPECT_EQ(inbox.waitFor(2), (std::vector<std::string>{"zuvodedevuz://loggedin?code=abc&state=xyz",
                                                          "\"quoted\" text with blanks; $(touch p)"}));
    const auto mode = fs::status(options().directory).permissions();
    EXPECT_EQ(mode & fs::perms::all, fs::perms::owner_all);
}

TEST_F(SingleInstanceTest, TheLockPassesOnWhenTheFirstEnds)
{
    Inbox inbox;
    {
        SingleInstance first(options());
        ASSERT_EQ(first.start({}), Role::primary);
    }
    SingleInstance next(options());
    ASSERT_EQ(next.start(inbox.handler()), Role::primary);
    SingleInstance sender(options());
    EXPECT_TRUE(sender.sendToPrimary("hello"));
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{"hello"});
}

TEST_F(SingleInstanceTest, StaleSocketFileIsReplaced)
{
    fs::create_directories(options().directory);
    std::ofstream(options().directory / "instance.socket") << "left over";
    Inbox inbox;
    SingleInstance first(options());
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);
    EXPECT_TRUE(SingleInstance(options()).sendToPrimary("after a crash"));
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
    SingleInstance(options()).sendToPrimary(GetParam().message);
    SingleInstance(options()).sendToPrimary("next");
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{"next"});
}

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
    const std::string message(4096, 'z');
    ASSERT_TRUE(SingleInstance(options()).sendToPrimary(message));
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{message});
}

TEST_F(SingleInstanceTest, PeerOfAnotherUserIsNotHeard)
{
    LogCapture log;
    Inbox inbox;
    SingleInstance first(options(::getuid() + 1));
    ASSERT_EQ(first.start(inbox.handler()), Role::primary);
    // The listener may close before the whole message is written, so the send itself can fail; it
    // returns only once the listener has closed its end, after the refusal was logged.
    SingleInstance(options()).sendToPrimary("from a stranger");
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
    const std::string path = (options().directory / "instance.socket").string();
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::connect(silent, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    ASSERT_TRUE(::write(silent, "partial", 7) == 7);

    EXPECT_TRUE(SingleInstance(options()).sendToPrimary("after the silent one"));
    EXPECT_EQ(inbox.waitFor(1), std::vector<std::string>{"after the silent one"});
    ::close(silent);
}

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
