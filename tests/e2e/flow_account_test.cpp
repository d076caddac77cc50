// Signing in as a user does: the account row opens the sign-in page in the browser; the browser's
// redirect starts a second editor, which hands the address over to the first; the first completes
// the sign-in with the account service and its account row shows who is signed in. Signing out
// returns the row to its invitation.
#include "support/SignedInFlowTest.h"

#include <gtest/gtest.h>

using namespace kvex::sevo::e2e;

namespace
{

using FlowAccountTest = SignedInFlowTest;

TEST_F(FlowAccountTest, SigningInThroughTheBrowserShowsTheUser)
{
    ASSERT_TRUE(secrets.running());
    start({});
    ASSERT_FALSE(HasFatalFailure());
    openSettings();
    ASSERT_FALSE(HasFatalFailure());
    signIn();
    ASSERT_FALSE(HasFatalFailure());

    // One page opened, the account service's sign-in page; the code the browser brought back was
    // exchanged for tokens and the user's details fetched with them.
    const auto opened = browser.opened();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front().rfind(service.server().baseUri(), 0), 0u) << opened.front();
    EXPECT_TRUE(received(service.server(), "POST", "/oauth2/token", "code-secret-77"));
    EXPECT_TRUE(received(service.server(), "GET", "/oauth2/userInfo"));
    quitEditor();
}

TEST_F(FlowAccountTest, SigningOutReturnsTheRowToItsInvitation)
{
    start({});
    ASSERT_FALSE(HasFatalFailure());
    openSettings();
    ASSERT_FALSE(HasFatalFailure());
    signIn();
    ASSERT_FALSE(HasFatalFailure());

    // The row's button, "Sign Out" while signed in.
    const auto rows = findShowing(
        run->dump()["window"], [](const nlohmann::json& node)
        { return node.value("class", std::string()).find("CorvaneConnectPanel") != std::string::npos; });
    ASSERT_FALSE(rows.empty());
    const auto buttons = findShowing(
        rows.front(), [](const nlohmann::json& node)
        { return node.value("class", std::string()).find("DrawableButton") != std::string::npos; });
    ASSERT_FALSE(buttons.empty()) << "no Sign Out button in the account row";
    const auto button = boxOf(buttons.front());
    click(button);
    EXPECT_TRUE(waitForAccountTitle(signedOutTitle));
    EXPECT_TRUE(waitUntil([&] { return received(service.server(), "GET", "/logout"); }));
    quitEditor();
}

} // namespace
