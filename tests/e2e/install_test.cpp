/*
 * Installs the build tree with "cmake --install" into a prefix inside the test's own folders, then
 * checks what arrived: the binary, icon, udev rule and desktop entry. The desktop entry is checked
 * twice, for exact lines and by desktop-file-validate.
 */
#include "support/EditorRun.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

using namespace kvex::sevo::e2e;

namespace
{

std::string readFile(const std::filesystem::path& path)
{
    // A file that cannot be opened gives an empty string, so the searches in the desktop entry
    // then fail their expectations.
    std::ifstream stream(path);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

TEST(InstallTest, PutsEditorDesktopEntryIconAndUdevRuleUnderThePrefix)
{
    const char* build = std::getenv("SEVO_BUILD_DIR");
    // Stops here when unset, as the command list below cannot take a null string.
    ASSERT_NE(build, nullptr);
    const UserFolders folders;
    const auto prefix = folders.root() / "prefix";
    const auto result = runTool({"cmake", "--install", build, "--prefix", prefix.string()});
    ASSERT_EQ(result.exitCode, 0) << result.output;

    const auto binary = prefix / "bin" / "corvane-sevo";
    struct stat info
    {
    };
    ASSERT_EQ(::stat(binary.c_str(), &info), 0);
    EXPECT_NE(info.st_mode & S_IXUSR, 0u);
    EXPECT_TRUE(std::filesystem::exists(prefix / "share/icons/hicolor/scalable/apps/corvane-sevo.svg"));
    EXPECT_TRUE(std::filesystem::exists(prefix / "lib/udev/rules.d/70-corvane-amplifiers.rules"));

    const auto desktop = prefix / "share/applications/corvane-sevo.desktop";
    const auto entry = readFile(desktop);
    EXPECT_NE(entry.find("Exec=corvane-sevo %u\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=x-scheme-handler/zuvodedevuz;\n"), std::string::npos);
    const auto validation = runTool({"desktop-file-validate", desktop.string()});
    EXPECT_EQ(validation.exitCode, 0) << validation.output;
    // Warnings printed alongside exit code 0 fail the test too.
    EXPECT_EQ(validation.output, "");
}

} // namespace
