#include "support/EditorRun.h"
#include "support/FlowRun.h"
#include "support/Screen.h"

#include "app-support/AnalyticsRecorder.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using namespace kvex::sevo::e2e;

namespace
{

// On the 1920 x 1080 virtual screen, with no window manager (so no frame): the agreement window
// (600 x 600) is centred on the screen, its buttons 38 px above its bottom at a third and two thirds
// of its width; the main window's content is 1440 x 856, centred.
constexpr int agreementLeft = 960 - 300;
constexpr int agreementTop = 540 - 300;
constexpr int buttonsY = agreementTop + 600 - 38;
constexpr int agreeX = agreementLeft + 400;
constexpr int disagreeX = agreementLeft + 200;
// Inside the agree button, left of its caption.
constexpr int agreeFillX = agreeX - 45;
const juce::Colour agreeGreen{0xff27925e};

constexpr const char* agreementTitle = "End User License Agreement";
constexpr const char* mainTitle = "Corvane Sevo";

class EditorStartTest : public testing::Test
{
protected:
    EditorStartTest() { folders.pointAnalyticsAt(recorder.server().baseUri()); }

    // A failed start keeps the screen and the editor's log while its runs are still up.
    void TearDown() override
    {
        if (HasFailure())
            ADD_FAILURE() << keepArtefacts(folders, currentTestName());
    }

    // A run of the editor in the test's folders, ended with the test (after TearDown).
    EditorRun& startEditor(std::vector<std::string> arguments = {},
                           std::map<std::string, std::string> extraEnvironment = {})
    {
        runs.push_back(
            std::make_unique<EditorRun>(folders, std::move(arguments), std::move(extraEnvironment)));
        return *runs.back();
    }

    // Waits for a window of this run: one an earlier run in these folders left may still be up.
    static bool waitForWindow(const EditorRun& editor, const char* title)
    {
        const auto owner = editor.pid();
        return waitUntil([title, owner] { return !windowsNamed(title, owner).empty(); });
    }

    kvex::test::AnalyticsRecorder& recorder = kvex::test::AnalyticsRecorder::instance();
    UserFolders folders;
    // Declared after the folders: the runs end before their folders go.
    std::vector<std::unique_ptr<EditorRun>> runs;
};

TEST_F(EditorStartTest, FirstRunIAgreeOpensTheCentredMainWindowAndSigtermQuitsCleanly)
{
    auto& editor = startEditor();
    ASSERT_TRUE(waitForWindow(editor, agreementTitle));
    EXPECT_TRUE(windowsNamed(mainTitle).empty());
    ASSERT_TRUE(
        waitUntil([&] { return pixelNear(screenshot(folders.root()), agreeFillX, buttonsY, agreeGreen); }));

    clickAt(agreeX, buttonsY);
    ASSERT_TRUE(waitForWindow(editor, mainTitle));
    EXPECT_TRUE(waitUntil([] { return windowsNamed(agreementTitle).empty(); }));
    // The window's peer is made again when it takes the native title bar: look it up each time.
    std::optional<WindowGeometry> geometry;
    ASSERT_TRUE(waitUntil(
        [&]
        {
            const auto windows = windowsNamed(mainTitle);
            geometry = windows.size() == 1 ? geometryOf(windows.front()) : std::nullopt;
            return geometry && geometry->width == 1440 && geometry->height == 856;
        }));
    EXPECT_EQ(geometry->x, 240);
    EXPECT_EQ(geometry->y, 112);
    // The model, built with the window, made the analytics id: the agreement is not shown again.
    EXPECT_TRUE(std::filesystem::exists(folders.analyticsIdFile()));
    EXPECT_TRUE(recorder.waitUntil(
        [](const auto& events)
        {
            return std::any_of(events.begin(), events.end(),
                               [](const auto& e) { return e.name == "App Launched"; });
        }));

    editor.signal(SIGTERM);
    EXPECT_EQ(editor.waitForExit(), 0);
    EXPECT_TRUE(recorder.waitUntil(
        [](const auto& events) {
            return std::any_of(events.begin(), events.end(),
                               [](const auto& e) { return e.name == "App Quit"; });
        }));
    EXPECT_TRUE(std::filesystem::exists(folders.logFile()));
    EXPECT_EQ(folders.readLog().find("Failed to wait for disconnection on quit!"), std::string::npos);
}

TEST_F(EditorStartTest, FirstRunIDisagreeQuitsWithoutAnAnalyticsId)
{
    auto& editor = startEditor();
    ASSERT_TRUE(waitForWindow(editor, agreementTitle));
    ASSERT_TRUE(
        waitUntil([&] { return pixelNear(screenshot(folders.root()), agreeFillX, buttonsY, agreeGreen); }));

    clickAt(disagreeX, buttonsY);
    EXPECT_EQ(editor.waitForExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(folders.analyticsIdFile()));
    // Nothing was reported: no model was built.
    recorder.settle();
    EXPECT_EQ(recorder.count("App Launched"), 0u);

    // The agreement returns on the next start.
    auto& again = startEditor();
    EXPECT_TRUE(waitForWindow(again, agreementTitle));
    again.signal(SIGTERM);
    EXPECT_EQ(again.waitForExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(folders.analyticsIdFile()));
}

TEST_F(EditorStartTest, AfterTheAgreementTheWindowOpensDirectly)
{
    folders.markAgreed();
    auto& editor = startEditor();
    ASSERT_TRUE(waitForWindow(editor, mainTitle));
    EXPECT_TRUE(windowsNamed(agreementTitle).empty());
    editor.signal(SIGINT);
    EXPECT_EQ(editor.waitForExit(), 0);
}

TEST_F(EditorStartTest, ASecondStartHandsItsCommandLineOverAndEnds)
{
    folders.markAgreed();
    auto& editor = startEditor();
    ASSERT_TRUE(waitForWindow(editor, mainTitle));

    auto& second = startEditor({"zuvodedevuz://loggedin?code=e2e-code&state=s"});
    EXPECT_EQ(second.waitForExit(), 0);
    EXPECT_EQ(windowsNamed(mainTitle).size(), 1u);
    EXPECT_TRUE(
        waitUntil([&] { return folders.readLog().find("Command line handed over") != std::string::npos; }));

    editor.signal(SIGTERM);
    EXPECT_EQ(editor.waitForExit(), 0);
}

TEST_F(EditorStartTest, ASecondStartGivesUpOnAStoppedEditor)
{
    folders.markAgreed();
    auto& editor = startEditor();
    ASSERT_TRUE(waitForWindow(editor, mainTitle));
    editor.signal(SIGSTOP);

    auto& second = startEditor({"zuvodedevuz://loggedin?code=e2e-code&state=s"});
    const auto exitCode = second.waitForExit();
    editor.signal(SIGCONT);
    EXPECT_EQ(exitCode, 1) << "the second start ends at its deadline and says it failed";

    editor.signal(SIGTERM);
    EXPECT_EQ(editor.waitForExit(), 0);
}

} // namespace

namespace
{

nlohmann::json readDump(const UserFolders& folders);

// The About window is a desktop window of its own: the state dump lists it beside the main window.
bool aboutShown(const UserFolders& folders, const EditorRun& editor)
{
    if (!editor.requestDump(folders))
        return false;
    const auto dump = readDump(folders);
    return dump.is_object() && dump.value("modal", 0) > 0;
}

nlohmann::json readDump(const UserFolders& folders)
{
    std::ifstream stream(folders.dumpFile());
    if (!stream)
        return {};
    try
    {
        return nlohmann::json::parse(stream);
    }
    catch (const nlohmann::json::exception&)
    {
        return {};
    }
}

// The menu bar is the root view's top 20 px; "Help" is its third title.
TEST_F(EditorStartTest, QuitWhileTheAboutWindowIsOpenCancelsItFirst)
{
    folders.markAgreed();
    auto& editor = startEditor();
    ASSERT_TRUE(waitForWindow(editor, mainTitle));
    const juce::Colour viewBackground{0xff1e2021};
    // The look-and-feel's menu background; the preset column's header lies there otherwise.
    const juce::Colour menuBackground{0xff14181a};
    // The menu bar is painted in the view's background colour.
    ASSERT_TRUE(waitUntil([&] { return pixelNear(screenshot(folders.root()), 600, 122, viewBackground); }));
    clickAt(345, 122);
    // The menu's one item lies below its title.
    ASSERT_TRUE(waitUntil([&] { return pixelNear(screenshot(folders.root()), 452, 150, menuBackground); }));
    clickAt(370, 145);
    ASSERT_TRUE(waitUntil([&] { return aboutShown(folders, editor); }));

    editor.signal(SIGTERM);
    EXPECT_EQ(editor.waitForExit(), 0);
}

TEST_F(EditorStartTest, ASimulatedAmplifierIsOpenedAndLetGoOnQuit)
{
    folders.markAgreed();
    auto& editor = startEditor({}, {{"SEVO_SIM_DEVICES", "0x37"}});
    ASSERT_TRUE(waitForWindow(editor, mainTitle));
    ASSERT_TRUE(waitUntil(
        [&]
        {
            if (!editor.requestDump(folders))
                return false;
            const auto dump = readDump(folders);
            return dump.is_object() && dump.contains("simulator") &&
                   dump["simulator"].value("openHandles", 0) > 0 && dump.contains("window");
        }));
    const auto dump = readDump(folders);
    EXPECT_EQ(dump["window"].value("id", ""), "MainWindow");

    editor.signal(SIGTERM);
    EXPECT_EQ(editor.waitForExit(), 0);
    const auto last = readDump(folders);
    EXPECT_EQ(last["simulator"].value("openHandles", -1), 0);
    EXPECT_EQ(last["simulator"].value("exitsWithOpenHandles", -1), 0);
    EXPECT_EQ(folders.readLog().find("Failed to wait for disconnection on quit!"), std::string::npos);
}

} // namespace
