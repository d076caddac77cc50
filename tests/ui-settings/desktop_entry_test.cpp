/*
 * Checks the desktop entry that registers the editor for its sign-in redirect, by reading its
 * lines and by running the system's validator on it.
 */
#include <juce_core/juce_core.h>

#include <gtest/gtest.h>

namespace settingstest
{
namespace
{

juce::StringArray entryLines()
{
    juce::StringArray lines;
    juce::File(SEVO_DESKTOP_ENTRY).readLines(lines);
    return lines;
}

TEST(DesktopEntryTest, HandsTheSignInRedirectToTheEditorAsItsArgument)
{
    const auto lines = entryLines();
    // A file that cannot be read yields no lines, so this stops the test with a clear cause.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.contains("MimeType=x-scheme-handler/zuvodedevuz;"));
    EXPECT_TRUE(lines.contains("Exec=corvane-sevo %u"));
}

TEST(DesktopEntryTest, PassesTheDesktopFileValidator)
{
    const auto validator = juce::File("/usr/bin/desktop-file-validate");
    if (!validator.existsAsFile())
        GTEST_SKIP() << "desktop-file-utils is not installed (scripts/setup installs it)";
    juce::ChildProcess process;
    ASSERT_TRUE(process.start(juce::StringArray{validator.getFullPathName(), SEVO_DESKTOP_ENTRY}));
    // Read before waiting: a full output pipe could otherwise keep the validator from ending.
    const auto output = process.readAllProcessOutput();
    ASSERT_TRUE(process.waitForProcessToFinish(60000));
    EXPECT_EQ(process.getExitCode(), 0u) << output;
    EXPECT_TRUE(output.trim().isEmpty()) << output;
}

} // namespace
} // namespace settingstest
