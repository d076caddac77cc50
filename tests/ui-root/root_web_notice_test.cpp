/*
 * Follows a click on a link or button of the root view to the notice the user gets when the web
 * page cannot be opened. A table describes the places to click, and two parameterised suites run
 * over it: one with no site configured, the other with a support site and a launcher told to fail.
 * Both go through one helper that performs the click, waits for the notice's heading and returns
 * its heading and message. The launcher only records, so its list shows whether a page was handed
 * over. A last test covers signing in without a login service.
 */
#include "support/RootNotifyFixture.h"

#include "application/platform/WebPageOpener.h"
#include "application/ui/toolkit/DialogResult.h"
#include "connect-client/connect/ServiceSettings.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kvex::sevo::test
{
namespace
{

using ::kvex::test::RecordingUrlLauncher;
using Outcome = RecordingUrlLauncher::Outcome;

// Drives the component's click gesture directly with a press and a release at the same point and
// time, so no real mouse input or window focus is needed. The point lies 20 pixels inside the
// component, which must be at least that large for it to be a hit.
void click(ui::CorvaneComponent& component)
{
    const auto now = juce::Time::getCurrentTime();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    auto& gesture = component.getClickGesture();
    gesture.mouseDown(mouseEvent(component, {20.0f, 20.0f}, left, &component, now));
    gesture.mouseUp(mouseEvent(component, {20.0f, 20.0f}, left, &component, now));
}

// The ways the user asks for one of the maker's pages in the main window.
struct Click
{
    // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
    // underscores. It must also be unique within the table.
    const char* name;
    // The notice's heading and the page's words in it.
    const char* heading;
    // Put into the expected sentence as it stands, so it needs its article: "no address for the
    // support site, so the support page cannot be opened".
    const char* site;
    const char* page;
    // The key the notice must name, and also what supportClicks() filters by.
    const char* setting;
    std::function<void(ui::RootLevelComponent&)> act;
};

// A static inside the function is built on first use. The suites ask for the table while tests are
// being registered, when the order of globals in other places cannot be relied on.
const std::vector<Click>& clicks()
{
    static const std::vector<Click> all{
        {"RegisterAmpRow", "Register Amp", "the product-registration site", "the product registration page",
         "registrationSiteBase",
         [](ui::RootLevelComponent& root)
         {
             click(root.getSettingsPanel().registerRow());
         }},
        {"HelpRow", "Help", "the support site", "the support page", "supportSiteBase",
         [](ui::RootLevelComponent& root)
         {
             click(root.getSettingsPanel().helpRow());
         }},
        {"PrivacyPolicyRow", "Privacy Policy", "the privacy site", "the privacy policy", "privacySiteBase",
         [](ui::RootLevelComponent& root)
         {
             click(root.getSettingsPanel().privacyRow());
         }},
        {"NeedHelpUnderNoAmp", "Need Help?", "the support site", "the support page", "supportSiteBase",
         [](ui::RootLevelComponent& root)
         {
             root.getNoAmp().getHelpLink().triggerClick();
         }},
        {"NeedHelpInNoDeviceFound", "Need help?", "the support site", "the support page", "supportSiteBase",
         [](ui::RootLevelComponent& root)
         {
             const auto dialog = root.showDialog(31);
             // Fails only this lambda, not the test that called it. The test then fails as well,
             // because no notice with the expected heading appears.
             ASSERT_NE(dialog, nullptr);
             dialog->getLink().triggerClick();
         }},
        {"HelpOnAnErrorNotice", "Help", "the support site", "the support page", "supportSiteBase",
         [](ui::RootLevelComponent& root)
         {
             root.showError("Backup Failed", "Something went wrong.");
             root.getDialogs().currentDialog()->exitModalState(ui::DialogResult::secondary);
         }},
    };
    return all;
}

// Each test of the suite runs once for every entry of the table and reads its own through
// GetParam().
class WebPageNoticeTest : public RootNotifyFixture, public ::testing::WithParamInterface<Click>
{
protected:
    // The notice the click brought up, once it shows.
    std::pair<std::string, std::string> noticeAfter(const Click& c)
    {
        c.act(*root);
        const bool shownNotice = pumpUntil(
            [&]
            {
                // Waiting for the heading, not just for a dialog, matters where the click starts
                // in a dialog itself: "Backup Failed" is up first and must not be taken for the
                // "Help" notice.
                auto* dialog = current();
                return dialog != nullptr && textOf(*dialog) == c.heading;
            });
        // An empty pair makes the caller's comparisons fail, whereas going on could read a dialog
        // that is not there.
        if (!shownNotice)
            return {};
        return {shownText(), current()->getMessage().getText().getText().toStdString()};
    }
};

TEST_P(WebPageNoticeTest, WithoutASiteTheUserIsToldWhereItsAddressIsSet)
{
    build();
    const auto& c = GetParam();
    const auto [heading, message] = noticeAfter(c);
    EXPECT_EQ(heading, c.heading);
    // Built from the same entry that was clicked. For "HelpRow" it names the support site, the
    // support page and the key supportSiteBase, followed by where the settings file is.
    const std::string expected =
        std::string("This computer has no address for ") + c.site + ", so " + c.page +
        " cannot be opened.\n\nThe address is set as \"" + c.setting +
        "\" in the file services.json (\"Web services\" in the README tells how):\n" +
        ui::WebPageOpener::settingsFileText();
    EXPECT_EQ(message, expected);
    EXPECT_TRUE(pages->launcher().opened().empty());
}

// The support site stands for every configured one.
class OpenerNoticeTest : public WebPageNoticeTest
{
};

std::vector<Click> supportClicks()
{
    std::vector<Click> support;
    for (const auto& c : clicks())
    {
        // Compared as strings, since the fields are plain character pointers. Four of the six
        // entries pass, those that lead to the support page.
        if (std::string(c.setting) == "supportSiteBase")
            support.push_back(c);
    }
    return support;
}

TEST_P(OpenerNoticeTest, AnOpenerThatCannotStartOrFailsIsTold)
{
    const auto& c = GetParam();
    setSupportSite("https://help.example.test/");
    build();
    const std::string url = "https://help.example.test/SevoSupport";

    // Set before the click, because the launcher is asked during it.
    pages->launcher().setOutcome(Outcome::cannotStart);
    auto notice = noticeAfter(c);
    EXPECT_EQ(notice.first, c.heading);
    EXPECT_EQ(notice.second, "The support page could not be opened: this computer has no program for opening "
                             "web pages (xdg-open, from the package xdg-utils).\n\nIts address is " +
                                 url);
    // The second notice has the same heading as this one, so it has to be gone before the next
    // click. The wait would otherwise return the old message.
    root->dismissDialog();
    ASSERT_TRUE(pumpUntil([this] { return current() == nullptr; }));

    pages->launcher().setOutcome(Outcome::failsOnExit);
    notice = noticeAfter(c);
    EXPECT_EQ(notice.first, c.heading);
    EXPECT_EQ(notice.second,
              "The support page could not be opened: the program for opening web pages "
              "(xdg-open) reported a failure. Make sure a web browser is installed and chosen as "
              "the default one.\n\nIts address is " +
                  url);
    // Two clicks leave a single entry, so just one of the two outcomes is recorded as an opened
    // page.
    EXPECT_EQ(pages->launcher().opened(), std::vector<std::string>{url});
}

// The entry's name ends the test's name, so a failure points to the place that was clicked.
INSTANTIATE_TEST_SUITE_P(Clicks, WebPageNoticeTest, ::testing::ValuesIn(clicks()),
                         [](const auto& param) { return std::string(param.param.name); });
INSTANTIATE_TEST_SUITE_P(Clicks, OpenerNoticeTest, ::testing::ValuesIn(supportClicks()),
                         [](const auto& param) { return std::string(param.param.name); });

class SignInNoticeTest : public RootNotifyFixture
{
};

// The default services file has no sign-in service: "Create Account / Sign In" says so in the
// user's words, not the account library's.
TEST_F(SignInNoticeTest, WithoutALoginServiceTheUserIsToldWhereItIsSet)
{
    build();
    // Goes through the same press and release as the rows in the table, but the notice names a
    // nested setting and a service instead of a page, so it is checked here by itself.
    click(root->getSettingsPanel().accountRow());
    ASSERT_TRUE(pumpUntil([this] { return current() != nullptr; }));
    EXPECT_EQ(shownText(), "Corvane Connect");
    EXPECT_EQ(
        current()->getMessage().getText().getText().toStdString(),
        "This computer has no address for the Corvane Connect sign-in service, so you cannot sign "
        "in.\n\nThe address is set as \"loginServiceBase\" of \"PROD\" under \"environments\" in the file "
        "services.json (\"Web services\" in the README tells how):\n" +
            ui::WebPageOpener::settingsFileText());
    EXPECT_TRUE(pages->launcher().opened().empty());
}

} // namespace
} // namespace kvex::sevo::test
