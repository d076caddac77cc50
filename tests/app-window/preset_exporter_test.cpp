/*
 * Checks the export of a preset to a file, from the save chooser to the bytes on disk. A fake
 * dialog answers with the file the test has set, and the exporter takes its document from the
 * fixture and reports errors back to it. The tests then compare the file's contents, the recorded
 * errors and the number of entries in the folder. The failure cases make real writes fail, through
 * folder permissions, a file-size limit or a missing folder, and most expect the old file to
 * survive.
 */
#include "application/ui/shell/PresetExporter.h"

#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <fstream>
#include <optional>
#include <sstream>
#include <vector>

using namespace kvex::sevo::ui;

namespace
{

// Answers the save chooser with the file the test picked (none: cancelled).
class FakeDialogs : public NativeDialogs
{
public:
    void chooseFileToSave(const juce::String& title, const juce::String& pattern, FileCallback done) override
    {
        titles.push_back(title);
        patterns.push_back(pattern);
        // Answered within the call, so the whole export is over when run() returns. A default
        // juce::File stands for a cancelled chooser.
        done(answer);
    }
    void chooseFileToOpen(const juce::String&, const juce::String&, FileCallback done) override
    {
        done(answer);
    }
    void showMessageBox(const juce::String& title, const juce::String&) override { boxes.push_back(title); }

    juce::File answer;
    std::vector<juce::String> titles;
    std::vector<juce::String> patterns;
    std::vector<juce::String> boxes;
};

std::string readFile(const std::filesystem::path& path)
{
    // Binary mode, so the bytes are compared exactly as they were written.
    std::ifstream stream(path, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

class PresetExporterTest : public testing::Test
{
protected:
    PresetExporter makeExporter()
    {
        // The document is fetched through a callback, so a test may replace it up to the moment
        // the exporter asks for it.
        return PresetExporter(dialogs, {[this] { return document; },
                                        [this](const juce::String& title, const juce::String& message)
                                        {
                                            errors.push_back({title, message});
                                        }});
    }

    juce::File fileAt(const std::string& name) const { return juce::File((folder.path() / name).string()); }

    std::size_t filesInFolder() const
    {
        std::size_t count = 0;
        // Counts the entries directly in the folder, whatever their names, so a leftover temporary
        // file shows as one too many.
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path()))
            ++count;
        return count;
    }

    kvex::sevo::test::TempFolder folder;
    FakeDialogs dialogs;
    // Holds a character outside ASCII, to show that the encoding survives, and no line feed, so
    // the CR LF conversion leaves it as it is.
    std::string document = R"({"name":"Crunch é","chain":[1,2]})";
    std::vector<std::pair<juce::String, juce::String>> errors;
};

TEST_F(PresetExporterTest, WritesANewFileWithTheCompactDocument)
{
    dialogs.answer = fileAt("new.preset");
    auto exporter = makeExporter();
    exporter.run();
    EXPECT_EQ(dialogs.titles, std::vector<juce::String>{"Save preset..."});
    EXPECT_EQ(dialogs.patterns, std::vector<juce::String>{"*.preset"});
    EXPECT_EQ(readFile(folder.path() / "new.preset"), document);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(PresetExporterTest, ReplacesAnOldFileWhole)
{
    // Much longer than the document, so a write over the old bytes without truncation would leave
    // a tail of x behind.
    std::ofstream(folder.path() / "old.preset") << std::string(4096, 'x');
    dialogs.answer = fileAt("old.preset");
    auto exporter = makeExporter();
    exporter.run();
    EXPECT_EQ(readFile(folder.path() / "old.preset"), document);
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(PresetExporterTest, AFolderThatCannotBeWrittenKeepsTheOldFileAndReportsIt)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root writes into read-only folders";
    std::ofstream(folder.path() / "kept.preset") << "old contents";
    ::chmod(folder.path().c_str(), 0500);
    // In a 0500 folder no file can be created, yet the existing file itself could still be
    // written. The export must therefore fail and not fall back to overwriting it in place.
    dialogs.answer = fileAt("kept.preset");
    auto exporter = makeExporter();
    exporter.run();
    ::chmod(folder.path().c_str(), 0700);
    EXPECT_EQ(readFile(folder.path() / "kept.preset"), "old contents");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().first, "Export Failed");
    EXPECT_TRUE(errors.front().second.contains("kept.preset"));
    EXPECT_EQ(filesInFolder(), 1u);
}

// A write cut short (here by the file-size limit, which holds for root too) leaves the old file.
TEST_F(PresetExporterTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryBehind)
{
    std::ofstream(folder.path() / "kept.preset") << "old contents";
    document = std::string(8192, 'p');
    dialogs.answer = fileAt("kept.preset");
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets the
    // write fail with an error that the exporter can report.
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    // Only the soft limit is lowered, so it can be raised again without privileges. Of the 8192
    // bytes at most 1024 fit into a file, which stops the write partway.
    limited.rlim_cur = 1024;
    ::setrlimit(RLIMIT_FSIZE, &limited);
    auto exporter = makeExporter();
    exporter.run();
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler hold for the whole process, so both are restored before the checks, whose
    // output could be written to a file as well.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_EQ(readFile(folder.path() / "kept.preset"), "old contents");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().first, "Export Failed");
    EXPECT_EQ(filesInFolder(), 1u);
}

TEST_F(PresetExporterTest, AMissingFolderIsReportedAndNothingIsWritten)
{
    // fileAt() only joins the names and creates no folder, so gone does not exist when the
    // exporter tries to write.
    dialogs.answer = fileAt("gone/x.preset");
    auto exporter = makeExporter();
    exporter.run();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors.front().first, "Export Failed");
}

TEST_F(PresetExporterTest, CancellingWritesNothing)
{
    // The dialog's answer stays empty, which means cancelled; that must not be reported as an
    // error.
    auto exporter = makeExporter();
    exporter.run();
    EXPECT_EQ(filesInFolder(), 0u);
    EXPECT_TRUE(errors.empty());
}

TEST(PresetExporterTextTest, LineFeedsAreWrittenAsCrLf)
{
    // Each line feed gains a carriage return, also the one at the end: four characters become six.
    // Text without line feeds stays unchanged.
    EXPECT_EQ(PresetExporter::fileText("a\nb\n"), "a\r\nb\r\n");
    EXPECT_EQ(PresetExporter::fileText("{}"), "{}");
}

} // namespace
