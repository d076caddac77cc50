/*
 * Checks LoggerSetup against real folders: the log file it opens, the 0700 mode of the folder
 * around it, the refusal of a symbolic link and the choice of the default folder. A LoggerSetup
 * replaces spdlog's default logger, which the whole process shares, so the fixture holds on to the
 * current one before each test and puts it back afterwards. The last test works on the environment
 * alone and restores XDG_STATE_HOME itself.
 */
#include "application/platform/LoggerSetup.h"

#include "support/TempFolder.h"

#include <spdlog/spdlog.h>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using kvex::sevo::ui::LoggerSetup;

namespace
{

class LoggerSetupTest : public testing::Test
{
protected:
    void TearDown() override { spdlog::set_default_logger(previous); }

    std::shared_ptr<spdlog::logger> previous = spdlog::default_logger();
};

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST_F(LoggerSetupTest, WritesToAPrivateFileInTheStateFolder)
{
    const kvex::sevo::test::TempFolder root;
    const auto directory = root.path() / "state" / "Corvane Sevo";
    {
        // The inner scope ends the setup before the file is read; the last check of the test
        // expects the default logger without a name to be in place again by then.
        const LoggerSetup setup(directory);
        EXPECT_TRUE(setup.usesFile());
        spdlog::info("hello {}", 42);
        spdlog::debug("not written at the default level");
        spdlog::default_logger()->flush();
    }
    struct stat info
    {
    };
    ASSERT_EQ(::stat(directory.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    const auto text = readFile(directory / LoggerSetup::fileName);
    EXPECT_NE(text.find("hello 42"), std::string::npos);
    EXPECT_EQ(text.find("not written"), std::string::npos);
    EXPECT_EQ(spdlog::default_logger()->name(), "");
}

TEST_F(LoggerSetupTest, AnExistingOpenFolderIsMadePrivate)
{
    const kvex::sevo::test::TempFolder root;
    const auto directory = root.path() / "Corvane Sevo";
    std::filesystem::create_directories(directory);
    ::chmod(directory.c_str(), 0755);
    const LoggerSetup setup(directory);
    struct stat info
    {
    };
    ASSERT_EQ(::stat(directory.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(LoggerSetupTest, ALinkInPlaceOfTheFolderIsRefusedForStandardError)
{
    const kvex::sevo::test::TempFolder root;
    std::filesystem::create_directories(root.path() / "elsewhere");
    const auto directory = root.path() / "Corvane Sevo";
    // Following the link would lead to a usable directory, so the setup has to notice the link
    // itself, and no log file may appear in its target.
    std::filesystem::create_directory_symlink(root.path() / "elsewhere", directory);
    const LoggerSetup setup(directory);
    EXPECT_FALSE(setup.usesFile());
    EXPECT_FALSE(std::filesystem::exists(root.path() / "elsewhere" / LoggerSetup::fileName));
}

TEST_F(LoggerSetupTest, TheFolderFollowsXdgStateHome)
{
    const char* saved = std::getenv("XDG_STATE_HOME");
    // Copied before setenv() runs, which may invalidate the text getenv() returned; after that,
    // saved only tells whether the variable was set.
    const std::string restore = saved != nullptr ? saved : "";
    ::setenv("XDG_STATE_HOME", "/somewhere/state", 1);
    EXPECT_EQ(LoggerSetup::defaultDirectory(), std::filesystem::path("/somewhere/state/Corvane Sevo"));
    ::setenv("XDG_STATE_HOME", "relative", 1);
    ::setenv("HOME", std::getenv("HOME") != nullptr ? std::getenv("HOME") : "/home/u", 1);
    // A relative XDG_STATE_HOME does not count: the path has to go through .local/state instead.
    EXPECT_EQ(LoggerSetup::defaultDirectory().filename(), "Corvane Sevo");
    EXPECT_NE(LoggerSetup::defaultDirectory().string().find(".local/state"), std::string::npos);
    if (saved != nullptr)
        ::setenv("XDG_STATE_HOME", restore.c_str(), 1);
    else
        ::unsetenv("XDG_STATE_HOME");
}

} // namespace
