// Signing in as a user does: the account row opens the sign-in page in the browser; the browser's
// redirect starts a second editor, which hands the address over to the first; the first completes
// the sign-in with the account service and its account row shows who is signed in. Signing out
// returns the row to its invitation.
#include "support/FlowTest.h"
#include "support/PrivateSecretService.h"
#include "support/RecordingBrowser.h"

#include "app-support/AnalyticsRecorder.h"
#include "support/FakeAccountService.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace kvex::sevo::e2e;

namespace
{

constexpr const char* signedOutTitle = "Create Account / Sign In";
constexpr const char* signedInTitle = "ada@example.com"; // the fake service's user, who gave no names

bool received(kvex::test::LoopbackServer& server, const std::string& method, const std::string& path,
              const std::string& bodyPart = {})
{
    const auto requests = server.requests();
    return std::any_of(requests.begin(), requests.end(),
                       [&](const auto& request)
                       {
                           return request.method == method && request.path == path &&
                                  request.body.find(bodyPart) != std::string::npos;
                       });
}

class FlowAccountTest : public FlowTest
{
protected:
    FlowAccountTest()
    {
        recorder.clear();
        seed.pointServicesAt(service.server().baseUri(), recorder.server().baseUri());
    }

    // The title the account row shows, once it shows `expected`.
    bool waitForAccountTitle(const std::string& expected)
    {
        return waitForWindow(
            [&](const nlohmann::json& dump)
            {
                const auto rows =
                    findShowing(dump["window"],
                                [](const nlohmann::json& node) {
                                    return node.value("class", std::string()).find("CorvaneConnectPanel") !=
                                           std::string::npos;
                                });
                if (rows.empty())
                    return false;
                return !findShowing(rows.front(), [&](const nlohmann::json& node)
                                    { return node.value("text", std::string()) == expected; })
                            .empty();
            });
    }

    void openSettings()
    {
        click(waitForTitled("Settings", "DeviceListItem"));
        ASSERT_TRUE(waitForAccountTitle(signedOutTitle));
    }

    void signIn()
    {
        click(waitForTitled(signedOutTitle, "CorvaneConnectPanel"));
        ASSERT_TRUE(waitUntil([&] { return browser.answerFinished(); })) << "the browser never answered";
        ASSERT_TRUE(waitForAccountTitle(signedInTitle)) << "the account service received " << requestsSeen();
    }

    std::string requestsSeen()
    {
        std::string text;
        for (const auto& request : service.server().requests())
            text += request.method + " " + request.target + "; ";
        return text.empty() ? "nothing" : text;
    }

    // The editor keeps the sign-in in the desktop's secret store: one of the flow's own.
    PrivateSecretService secrets;
    kvex::test::AnalyticsRecorder& recorder = kvex::test::AnalyticsRecorder::instance();
    kvex::test::FakeAccountService service;
    RecordingBrowser browser{std::string(kvex::test::FakeAccountService::redirectUri) +
                             "?code=code-secret-77"};
};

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
