/*
 * Drives the editor through signing in and waits for the results in dumps of its window. The
 * constructor gives the browser script a redirect address with a code and points the editor's
 * services at the two local servers. openSettings() has to come before signIn(), which clicks the
 * account row that the former brought up.
 */
#include "support/SignedInFlowTest.h"

#include <algorithm>

namespace kvex::sevo::e2e
{

SignedInFlowTest::SignedInFlowTest()
    : browser(std::string(kvex::test::FakeAccountService::redirectUri) + "?code=code-secret-77")
{
    recorder.clear();
    seed.pointServicesAt(service.server().baseUri(), recorder.server().baseUri());
}

bool SignedInFlowTest::received(kvex::test::LoopbackServer& server, const std::string& method,
                                const std::string& path, const std::string& bodyPart)
{
    const auto requests = server.requests();
    return std::any_of(requests.begin(), requests.end(),
                       [&](const auto& request)
                       {
                           // An empty `bodyPart` is found at position 0 of every body, so the
                           // default compares method and path alone.
                           return request.method == method && request.path == path &&
                                  request.body.find(bodyPart) != std::string::npos;
                       });
}

bool SignedInFlowTest::waitForAccountTitle(const std::string& expected)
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
            // Without a visible panel the condition is simply not met. Otherwise only the first
            // panel is searched, so the same text elsewhere in the window does not count.
            if (rows.empty())
                return false;
            return !findShowing(rows.front(), [&](const nlohmann::json& node)
                                { return node.value("text", std::string()) == expected; })
                        .empty();
        });
}

void SignedInFlowTest::openSettings()
{
    click(waitForTitled("Settings", "DeviceListItem"));
    ASSERT_TRUE(waitForAccountTitle(signedOutTitle));
}

void SignedInFlowTest::signIn()
{
    click(waitForTitled(signedOutTitle, "CorvaneConnectPanel"));
    // Awaited before the title, so that a browser that never answered fails with its own message
    // and not as a wrong title.
    ASSERT_TRUE(waitUntil([&] { return browser.answerFinished(); })) << "the browser never answered";
    ASSERT_TRUE(waitForAccountTitle(signedInTitle)) << "the account service received " << requestsSeen();
}

std::string SignedInFlowTest::requestsSeen()
{
    std::string text;
    for (const auto& request : service.server().requests())
        text += request.method + " " + request.target + "; ";
    return text.empty() ? "nothing" : text;
}

} // namespace kvex::sevo::e2e
