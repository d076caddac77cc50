// The files the program keeps for the user, found damaged or odd: each case says so in the log (or
// on standard error when there is no log), falls back to something sound, and loses nothing the
// user put there.
#include "application/platform/LoggerSetup.h"

#include "connect-client/analytics/Analytics.h"
#include "connect-client/connect/IdStore.h"
#include "connect-client/connect/ServiceSettings.h"

#include "common/LogCapture.h"
#include "support/TempFolder.h"

#include <spdlog/spdlog.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <string>

namespace kvex::test
{
namespace
{
namespace fs = std::filesystem;
namespace analytics = sevo::ui::analytics;
using connect::IdStore;
using connect::ServiceSettings;

// Well formed and in lower case, so the program has to keep it as it is.
const std::string aUuid = "8a1c2f6e-5b0d-4c9a-9e3f-2d7b6a4c1e00";

// Reads the whole file byte for byte. A file that cannot be opened gives an empty string and no
// error.
std::string readText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Makes the parent folders first, so a case can write to a root that does not exist yet. The mode
// is set by chmod after writing, because the mode of a newly created file depends on the umask.
void writeText(const fs::path& path, const std::string& text, mode_t mode = 0600)
{
    fs::create_directories(path.parent_path());
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // mode changes.
    std::ofstream(path, std::ios::binary) << text;
    ::chmod(path.c_str(), mode);
}

// The whole text has to match, so a trailing newline or an upper-case digit makes it false.
bool isUuid(const std::string& text)
{
    return std::regex_match(text, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}"));
}

// Uses lstat, so a link gives its own mode and not its target's. The mask drops the file type and
// keeps the permission bits, which lets a caller compare with 0600.
mode_t modeOf(const fs::path& path)
{
    // Zeroed, so a failed lstat yields mode 0 in addition to the failed expectation.
    struct stat info
    {
    };
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

// What the process writes on standard error while this lives.
class StderrCapture
{
public:
    // Keeps a duplicate of the real descriptor before standard error is pointed at the file. The
    // file's folder must exist already, as open does not make it.
    explicit StderrCapture(fs::path file)
        : file_(std::move(file))
        , saved_(::dup(STDERR_FILENO))
    {
        // Text still buffered from before would otherwise end up in the capture file.
        std::fflush(stderr);
        // Only needed until dup2 has copied it on to standard error; the copy keeps the file open
        // after this one is closed.
        const int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, STDERR_FILENO);
        ::close(fd);
    }
    ~StderrCapture() { restore(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Ends the capture before reading, so whatever is written afterwards goes to the real standard
    // error.
    std::string text()
    {
        restore();
        return readText(file_);
    }

private:
    // Called by both text() and the destructor; the second call finds the saved descriptor at -1
    // and does nothing.
    void restore()
    {
        if (saved_ < 0)
            return;
        // Has to come before the switch back, or buffered text would miss the file.
        std::fflush(stderr);
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
        saved_ = -1;
    }

    fs::path file_;
    // Owned duplicate of the real standard error, or -1 once that is back in place.
    int saved_;
};

// Points $XDG_CONFIG_HOME somewhere for one case.
class ConfigHome
{
public:
    explicit ConfigHome(const fs::path& folder)
    {
        // Copied into a string, because the pointer from getenv may not survive the setenv that
        // follows.
        if (const char* old = std::getenv("XDG_CONFIG_HOME"))
            saved_ = old;
        ::setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    }
    ~ConfigHome()
    {
        // A variable that was unset is removed again, while one that was set but empty comes back
        // empty. The environment belongs to the whole process, so later tests would see anything
        // left over.
        saved_ ? ::setenv("XDG_CONFIG_HOME", saved_->c_str(), 1) : ::unsetenv("XDG_CONFIG_HOME");
    }
    ConfigHome(const ConfigHome&) = delete;
    ConfigHome& operator=(const ConfigHome&) = delete;

private:
    std::optional<std::string> saved_;
};

// The test calls run while the log and standard error are captured, and check after both captures
// have ended, with the same root.
struct StoredFileCase
{
    // Becomes part of the test's name, so it has to be unique and made of letters, digits or
    // underscores.
    const char* name;
    // Puts the damaged file in place under the root and runs what reads it.
    std::function<void(const fs::path& root)> run;
    // Said in the log or on standard error.
    std::string said;
    // The fallback taken, and what the user had still there.
    std::function<void(const fs::path& root)> check;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the object's
// raw bytes.
void PrintTo(const StoredFileCase& storedCase, std::ostream* os)
{
    *os << storedCase.name;
}

// Asks for the id through a store on the given root. Several cases drop the result because they
// only want the effect on the file.
std::string idIn(const fs::path& root)
{
    return analytics::analyticsId(IdStore(root));
}

// The id stored now is a fresh UUID, other than `old`.
void expectFreshId(const fs::path& root, const std::string& old = {})
{
    // Reads back through a store of its own, so it sees what was kept and not what the case was
    // handed.
    const auto stored = IdStore(root).get(analytics::analyticsIdName);
    ASSERT_TRUE(stored);
    EXPECT_TRUE(isUuid(*stored)) << *stored;
    // With no old id given this compares with an empty string, which a valid UUID always passes.
    EXPECT_NE(*stored, old);
    EXPECT_EQ(modeOf(root / analytics::analyticsIdName), 0600u);
}

// The root passed to a case is not there at first, so each case makes the folders it needs.
const StoredFileCase storedFileCases[] = {
    {"EmptyAnalyticsId",
     [](const fs::path& root)
     {
         writeText(root / "AnalyticsID", "");
         idIn(root);
     },
     "The stored AnalyticsID is not a UUID; a new one replaces it",
     [](const fs::path& root)
     {
         expectFreshId(root);
     }},
    {"AnalyticsIdThatIsNoUuid",
     [](const fs::path& root)
     {
         writeText(root / "AnalyticsID", "hello; DROP TABLE");
         idIn(root);
     },
     "The stored AnalyticsID is not a UUID; a new one replaces it",
     [](const fs::path& root)
     {
         expectFreshId(root, "hello; DROP TABLE");
     }},
    {"AnalyticsIdReadableByOthers",
     [](const fs::path& root)
     {
         writeText(root / "AnalyticsID", aUuid, 0644);
         // Wrong permissions are no reason to replace a sound id: the value is kept and only the
         // mode is tightened.
         EXPECT_EQ(idIn(root), aUuid);
     },
     "could be read by other users; it is now private (mode 0600)",
     [](const fs::path& root)
     {
         EXPECT_EQ(modeOf(root / "AnalyticsID"), 0600u);
         EXPECT_EQ(readText(root / "AnalyticsID"), aUuid);
     }},
    {"FolderInPlaceOfTheAnalyticsId",
     [](const fs::path& root)
     {
         // Makes AnalyticsID itself a folder with a file in it, so the later check can tell moving
         // it aside from deleting it.
         writeText(root / "AnalyticsID" / "notes.txt", "the user's own");
         idIn(root);
     },
     "AnalyticsID in ",
     [](const fs::path& root)
     {
         expectFreshId(root);
         EXPECT_EQ(readText(root / "AnalyticsID.moved-aside-1" / "notes.txt"), "the user's own");
     }},
    {"UnreadableLinkInPlaceOfTheAnalyticsId",
     [](const fs::path& root)
     {
         // create_symlink makes no parent folders, and this case writes no file that would have
         // made them.
         fs::create_directories(root);
         // The target does not exist, so the link is there but cannot be read through.
         fs::create_symlink(root / "nowhere", root / "AnalyticsID");
         idIn(root);
     },
     "is not a readable file; it was moved to ",
     [](const fs::path& root)
     {
         expectFreshId(root);
         // Looks at the link itself; exists() would follow it to the missing target and say false.
         EXPECT_TRUE(fs::is_symlink(root / "AnalyticsID.moved-aside-1"));
     }},
    {"AgreementAskedForAgainIsSaid",
     [](const fs::path& root)
     {
         // hasAnalyticsId takes no folder, so it is steered through the environment, which is put
         // back when this lambda ends.
         const ConfigHome home(root);
         fs::create_directories(root / "Corvane Zuverazediz" / "AnalyticsID");
         EXPECT_FALSE(analytics::hasAnalyticsId());
     },
     "is not a readable file: the agreement is asked for again",
     [](const fs::path& root)
     {
         // Merely asking whether there is an id leaves the folder in place, unlike fetching one,
         // which moves it aside.
         EXPECT_TRUE(fs::is_directory(root / "Corvane Zuverazediz" / "AnalyticsID"));
     }},
    {"ServiceValuesOfTheWrongType",
     [](const fs::path& root)
     {
         // A number and a list where text belongs, and text where an object belongs. The JSON
         // itself is valid, so only the types are at fault.
         writeText(
             root / "services.json",
             R"({"analyticsBaseUri": 5, "environments": {"PROD": {"clientId": 7, "analyticsWriteKey": ["k"]},)"
             R"( "QA": "none"}})");
         const auto settings = ServiceSettings::fromFile(root / "services.json");
         EXPECT_EQ(settings.analyticsBaseUri(), "");
         // Compared with default-made settings, so the test needs no copy of the built-in client
         // id.
         EXPECT_EQ(settings.environment(2).clientId, ServiceSettings().environment(2).clientId);
         EXPECT_EQ(settings.environment(2).analyticsWriteKey, "");
     },
     "services.json: 'clientId' ignored: it is not a text",
     [](const fs::path& root)
     {
         // The wrong value is still in the file: it is ignored when read and not written over.
         EXPECT_NE(readText(root / "services.json").find("\"clientId\": 7"), std::string::npos);
     }},
    {"ServicesFileOverTheCap",
     [](const fs::path& root)
     {
         // The padding alone is as long as the cap, so the JSON around it takes the file over.
         // Spaces keep the JSON valid, which leaves the size as the only reason to ignore it.
         const std::string padding(ServiceSettings::maxFileBytes, ' ');
         writeText(root / "services.json", R"({"analyticsBaseUri": "https://big.example")" + padding + "}");
         EXPECT_EQ(ServiceSettings::fromFile(root / "services.json").analyticsBaseUri(), "");
     },
     "is larger than 1048576 bytes; it is not read and the defaults are used",
     [](const fs::path& root)
     {
         EXPECT_GT(fs::file_size(root / "services.json"), ServiceSettings::maxFileBytes);
     }},
    {"StateFolderThatCannotBeMade",
     [](const fs::path& root)
     {
         // A plain file where a parent folder is needed makes creating the folder fail with "Not a
         // directory".
         writeText(root / "state", "a file where the folder would go");
         // The default logger is shared by the whole process, so it is put back once the setup
         // object in the inner scope has gone.
         const auto previous = spdlog::default_logger();
         {
             const sevo::ui::LoggerSetup setup(root / "state" / "Corvane Sevo");
             EXPECT_FALSE(setup.usesFile());
         }
         spdlog::set_default_logger(previous);
     },
     "cannot be used (Not a directory); logging to standard error",
     [](const fs::path& root)
     {
         EXPECT_EQ(readText(root / "state"), "a file where the folder would go");
     }},
};

class StoredFileTest : public testing::TestWithParam<StoredFileCase>
{
};

TEST_P(StoredFileTest, IsSaidOnceFallsBackSoundlyAndKeepsWhatTheUserHad)
{
    const sevo::test::TempFolder root;
    const auto& storedCase = GetParam();
    std::string said;
    {
        // Both captures must be running before the case does, since a message may go to either.
        // The scope ends them before the checks.
        const LogCapture log;
        StderrCapture err(root.path() / "stderr.txt");
        // A subfolder, so the captured stderr.txt beside it does not mix with the case's own
        // files.
        storedCase.run(root.path() / "files");
        // Puts the real standard error back, so failures reported from here on are visible.
        said = err.text();
        said += log.text();
    }
    EXPECT_NE(said.find(storedCase.said), std::string::npos) << said;
    storedCase.check(root.path() / "files");
}

INSTANTIATE_TEST_SUITE_P(Cases, StoredFileTest, testing::ValuesIn(storedFileCases),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

} // namespace
} // namespace kvex::test
