// The editor's own windows answer the keyboard as a user meets them: the first-run agreement
// (Return agrees, unless the focus was moved to "I Disagree"), the About window and the licence
// window opened from it (Escape closes each, the licence window back to About). Only keys act on
// the windows; the pointer opens the menu and the About window's "Licensing" link.
#include "support/EditorRun.h"
#include "support/FlowTest.h"
#include "support/Screen.h"

#include "app-support/AnalyticsRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* agreementTitle = "End User License Agreement";
constexpr const char* mainTitle = "Corvane Sevo";
constexpr const char* licenceTitle = "Licensing";
// The agreement (600 x 600) is centred on the 1920 x 1080 screen; inside its "I Agree" button.
constexpr int agreeFillX = 960 - 300 + 400 - 45;
constexpr int buttonsY = 540 - 300 + 600 - 38;
const juce::Colour agreeGreen{0xff27925e};
// The focus ring on the left edge of each 135-px button, "I Disagree" 200 px left of "I Agree".
constexpr int agreeRingX = 960 - 300 + 400 - 67;
constexpr int disagreeRingX = agreeRingX - 200;
const juce::Colour focusBlue{0xff07ace5};

class AgreementKeysTest : public testing::Test
{
protected:
    AgreementKeysTest() { folders.pointAnalyticsAt(recorder.server().baseUri()); }

    // The agreement is up and drawn, the focus on "I Agree". The window takes the focus only once the
    // display has given it the keyboard; a key before that goes to the window itself, where Tab
    // first puts the focus on "I Agree".
    void waitForAgreement()
    {
        ASSERT_TRUE(waitUntil([] { return !windowsNamed(agreementTitle).empty(); }));
        ASSERT_TRUE(waitUntil(
            [&] { return pixelNear(screenshot(folders.root()), agreeFillX, buttonsY, agreeGreen); }));
        ASSERT_TRUE(waitForRingAt(agreeRingX)) << "the focus never showed on \"I Agree\"";
    }

    bool waitForRingAt(int x)
    {
        return waitUntil([&] { return pixelNear(screenshot(folders.root()), x, buttonsY, focusBlue); });
    }

    kvex::test::AnalyticsRecorder& recorder = kvex::test::AnalyticsRecorder::instance();
    UserFolders folders;
};

TEST_F(AgreementKeysTest, ReturnAgreesAndTheEditorGoesOn)
{
    EditorRun editor(folders);
    waitForAgreement();
    pressKeys({"Return"});
    ASSERT_TRUE(waitUntil([] { return !windowsNamed(mainTitle).empty(); })) << "the main window opens";
    EXPECT_TRUE(waitUntil([] { return windowsNamed(agreementTitle).empty(); }));
    // The model root was built behind the window: it reports the launch.
    EXPECT_TRUE(recorder.waitUntil(
        [](const auto& events)
        {
            return std::any_of(events.begin(), events.end(),
                               [](const auto& e) { return e.name == "App Launched"; });
        }));
    EXPECT_TRUE(std::filesystem::exists(folders.analyticsIdFile()));
    editor.signal(SIGTERM);
    EXPECT_EQ(editor.waitForExit(), 0);
}

TEST_F(AgreementKeysTest, ReturnAfterTabbingToIDisagreeQuits)
{
    EditorRun editor(folders);
    waitForAgreement();
    pressKeys({"Tab"});
    ASSERT_TRUE(waitForRingAt(disagreeRingX)) << "Tab did not move the focus to \"I Disagree\"";
    pressKeys({"Return"});
    EXPECT_EQ(editor.waitForExit(), 0);
    EXPECT_FALSE(std::filesystem::exists(folders.analyticsIdFile()));
    recorder.settle();
    EXPECT_EQ(recorder.count("App Launched"), 0u) << "no model was built";
}

class WindowKeysTest : public FlowTest
{
protected:
    // Help > About, chosen as FlowTest does (the menu title clicked, the item by the keyboard).
    void openAbout()
    {
        chooseMenuItem(2, 0);
        ASSERT_TRUE(waitForWindow([](const nlohmann::json& dump)
                                  { return !findShowingAnywhere(dump, "AboutWindow").empty(); }))
            << "the About window did not open";
    }

    bool waitForAboutGone()
    {
        return waitForWindow(
            [](const nlohmann::json& dump)
            { return findShowingAnywhere(dump, "AboutWindow").empty() && dump.value("modal", -1) == 0; });
    }
};

TEST_F(WindowKeysTest, EscapeClosesTheAboutWindowAndItOpensAgain)
{
    start({});
    openAbout();
    pressKeys({"Escape"});
    ASSERT_TRUE(waitForAboutGone()) << "Escape closes the About window";
    // The editor goes on: the menu works again and a new About window closes the same way.
    openAbout();
    pressKeys({"Escape"});
    EXPECT_TRUE(waitForAboutGone());
    quitEditor();
}

TEST_F(WindowKeysTest, TheLicenceWindowFromAboutClosesBackToIt)
{
    start({});
    openAbout();
    std::optional<DumpedComponent> link;
    ASSERT_TRUE(waitForWindow(
        [&](const nlohmann::json& dump)
        {
            const auto found = findShowingAnywhere(dump, "LinkButton", licenceTitle);
            if (!found.empty())
                link = found.front();
            return link.has_value();
        }));
    clickPoint(link->centreX(), link->centreY());
    ASSERT_TRUE(waitUntil([] { return !windowsNamed(licenceTitle).empty(); })) << "the licence window opens";

    pressKeys({"Escape"});
    ASSERT_TRUE(waitUntil([] { return windowsNamed(licenceTitle).empty(); })) << "Escape closes it";
    EXPECT_TRUE(waitForWindow([](const nlohmann::json& dump)
                              { return !findShowingAnywhere(dump, "AboutWindow").empty(); }))
        << "About stays";
    pressKeys({"Escape"});
    EXPECT_TRUE(waitForAboutGone()) << "the keyboard is About's again";
    quitEditor();
}

} // namespace
