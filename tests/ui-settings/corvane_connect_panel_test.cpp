/*
 * Checks how the account row follows the sign-in state: an invitation with an icon when signed
 * out, the name or email with a button when signed in. The fixture joins a real account model to a
 * fake service and a launcher that records pages instead of opening them. Tests change the user on
 * the model and read the panel, whose labels, visibility and painted picture must already match.
 * Signing out through the button finishes later, so that test pumps messages until the model
 * reports it.
 */
#include "support/Ink.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/RecordingUrlLauncher.h"
#include "application/assets/AssetCatalog.h"
#include "application/model/CorvaneConnect.h"
#include "application/ui/settings/CorvaneConnectPanel.h"
#include "application/ui/toolkit/Fonts.h"
#include "support/FakeAccountService.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

namespace settingstest
{
namespace
{
using kvex::sevo::test::paintToImage;
using kvex::sevo::test::pixelIs;
using kvex::sevo::ui::CorvaneConnect;
using kvex::sevo::ui::CorvaneConnectPanel;

const juce::Colour rowBackground(0xff2b2f30);
const juce::Colour buttonBackground(0xff333333);
constexpr int rowWidth = 400;
constexpr int rowHeight = 72;

// Builds a signed-in user in whom only the two name parts vary. The fixed email is what the panel
// falls back to when either part is empty.
CorvaneConnect::User userNamed(const std::string& given, const std::string& family)
{
    CorvaneConnect::User user;
    user.loggedIn = true;
    user.info.email = "ada@example.com";
    user.info.givenName = given;
    user.info.familyName = family;
    user.info.username = "b3c1d7e0-5f2a-4c4e-9d1b-7a6f8e2c0b11";
    return user;
}

// Feeds a press and a release at the same point and time straight to the component's gesture, so
// it counts as a click and not a drag. No message loop is involved, and callers can check the
// result on the next line.
void click(kvex::sevo::ui::CorvaneComponent& component)
{
    const auto now = juce::Time::getCurrentTime();
    const auto left = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier);
    auto& gesture = component.getClickGesture();
    gesture.mouseDown(kvex::sevo::test::mouseEvent(component, {20.0f, 20.0f}, left, &component, now));
    gesture.mouseUp(kvex::sevo::test::mouseEvent(component, {20.0f, 20.0f}, left, &component, now));
}

// The account keeps a pointer to the launcher and the panel is built on the account, so the
// members are declared in that order: they are destroyed in reverse, panel first and the services
// last.
class CorvaneConnectPanelTest : public ::testing::Test
{
protected:
    CorvaneConnectPanelTest()
    {
        kvex::test::AnalyticsRecorder::instance().clear();
        // The process id and the test name make the identifier differ between tests and between
        // test processes running at the same time, so they do not share stored state.
        CorvaneConnect::Dependencies dependencies{
            service.settings(),
            "com.corvane.sevo.test.settings." + std::to_string(::getpid()) + "." +
                ::testing::UnitTest::GetInstance()->current_test_info()->name(),
            &launcher};
        account = std::make_unique<CorvaneConnect>(std::move(dependencies));
        panel = std::make_unique<CorvaneConnectPanel>(*account);
        // The icon is handed in from outside; without it the ink check on the icon's area would
        // have nothing to find.
        panel->setIcon(assets.drawable("iconlaunch"));
        panel->setBounds(0, 0, rowWidth, rowHeight);
    }

    juce::Image picture(const char* name)
    {
        auto image = paintToImage(*panel);
        keepPicture(image, name);
        return image;
    }

    kvex::test::FakeAccountService service;
    kvex::test::RecordingUrlLauncher launcher;
    kvex::sevo::ui::AssetCatalog assets;
    std::unique_ptr<CorvaneConnect> account;
    std::unique_ptr<CorvaneConnectPanel> panel;
};

TEST_F(CorvaneConnectPanelTest, SignedOutInvitesToSignInAndAClickOpensTheSignInPage)
{
    EXPECT_EQ(panel->titleLabel().getText(), "Create Account / Sign In");
    EXPECT_EQ(panel->titleLabel().getFont().getHeight(), kvex::sevo::ui::bodyFont22().getHeight());
    EXPECT_FALSE(panel->showInfo.value);
    EXPECT_TRUE(panel->iconComponent().isVisible());
    EXPECT_FALSE(panel->rowButton().isVisible());

    const auto image = picture("account_signed_out");
    // The icon's area is x 354 to 377 and y 24 to 47.
    EXPECT_TRUE(hasInk(image, {rowWidth - 46, rowHeight / 2 - 12, 24, 24}, rowBackground));
    // The title may reach down to row 43; the next check starts at row 46, which leaves a small
    // gap for smoothed edges.
    EXPECT_TRUE(hasInk(image, {16, 0, 250, rowHeight / 2 + 8}, rowBackground));
    // No second line under the centred title.
    EXPECT_FALSE(hasInk(image, {16, rowHeight / 2 + 10, 250, 16}, rowBackground));

    click(*panel);
    ASSERT_EQ(launcher.opened().size(), 1u);
    // `rfind` with position 0 can match only at the start, so this asks whether the page address
    // begins with the fake server's.
    EXPECT_EQ(launcher.opened().front().rfind(service.server().baseUri(), 0), 0u);
}

TEST_F(CorvaneConnectPanelTest, SignedInWithBothNamesShowsTheNameThenTheEmail)
{
    account->setUser(userNamed("Ada", "Lovelace"));

    EXPECT_EQ(panel->titleLabel().getText(), "Ada Lovelace");
    EXPECT_EQ(panel->infoLabel().getText(), "ada@example.com");
    EXPECT_TRUE(panel->hasFullName.value);
    EXPECT_TRUE(panel->showInfo.value);
    EXPECT_FALSE(panel->iconComponent().isVisible());
    EXPECT_TRUE(panel->rowButton().isVisible());
    EXPECT_EQ(panel->rowButton().getText(), "Sign Out");

    // The title is in the 22 font here, and its larger ascent moves both lines down from the usual
    // 26 and 42. If the ascents differed by 7.4, the title would be at 33 and the info at 42 + 7 /
    // 2 = 45, as the difference is cut to 7 before it is halved.
    const float extra = kvex::sevo::ui::bodyFont22().getAscent() - kvex::sevo::ui::bodyFont14().getAscent();
    EXPECT_EQ(panel->titleBaseline(), static_cast<int>(26.0f + extra));
    EXPECT_EQ(panel->infoBaseline(), 42 + static_cast<int>(extra) / 2);
    const auto image = picture("account_full_name");
    // Starts 6 rows below the title's baseline to keep the title's ink out of the search for the
    // end of the email.
    const auto infoEnd = lowestInkRow(image, {16, panel->titleBaseline() + 6, 200, 20}, rowBackground);
    ASSERT_TRUE(infoEnd.has_value());
    EXPECT_LE(*infoEnd, panel->infoBaseline() + 4); // "@" and "p" reach below the baseline
    // A point 6 pixels inside the button's top left corner, clear of its edge and of the centred
    // text.
    EXPECT_TRUE(pixelIs(image, rowWidth - 89 + 6, rowHeight / 2 - 18 + 6, buttonBackground, 2));
}

TEST_F(CorvaneConnectPanelTest, SignedInWithoutAFamilyNameShowsTheEmailAlone)
{
    account->setUser(userNamed("Ada", ""));

    // A given name alone is not shown; the email moves up into the title and the info line stays
    // hidden.
    EXPECT_EQ(panel->titleLabel().getText(), "ada@example.com");
    EXPECT_FALSE(panel->hasFullName.value);
    EXPECT_FALSE(panel->showInfo.value);
    EXPECT_FALSE(panel->infoLabel().isVisible());
    EXPECT_TRUE(panel->rowButton().isVisible());
    const auto image = picture("account_email_only");
    // Rows 48 to 61, below the centred title, where a second line would leave ink.
    EXPECT_FALSE(hasInk(image, {16, rowHeight / 2 + 12, 250, 14}, rowBackground));
}

TEST_F(CorvaneConnectPanelTest, AClickWhileSignedInOpensNothingAndTheButtonSignsOut)
{
    account->setUser(userNamed("Ada", "Lovelace"));
    click(*panel);
    // Checked right after the click, which is enough because the signed-out test sees its page
    // opened just as directly.
    EXPECT_TRUE(launcher.opened().empty());

    panel->rowButton().triggerClick();
    // The sign-out ends in a later message, so the panel is read only after the model has changed.
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return !account->signedIn.value; }));

    EXPECT_EQ(panel->titleLabel().getText(), "Create Account / Sign In");
    EXPECT_FALSE(panel->showInfo.value);
    EXPECT_FALSE(panel->infoLabel().isVisible());
    EXPECT_TRUE(panel->iconComponent().isVisible());
    EXPECT_FALSE(panel->rowButton().isVisible());
}

TEST(DisplayNameTest, FullNameOnlyWhenBothPartsAreThere)
{
    // The four combinations of present and empty parts; just the first gives a full name.
    const std::vector<std::tuple<std::string, std::string, std::string>> cases{
        {"Ada", "Lovelace", "Ada Lovelace"},
        {"Ada", "", "ada@example.com"},
        {"", "Lovelace", "ada@example.com"},
        {"", "", "ada@example.com"}};
    for (const auto& [given, family, shown] : cases)
        EXPECT_EQ(kvex::sevo::ui::displayName(userNamed(given, family).info), shown)
            << given << "/" << family;
}

} // namespace
} // namespace settingstest
