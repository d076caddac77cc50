/*
 * Answers a complete sign-in from one loopback server and gives tests blocking helpers for
 * callback interfaces. The constructor points all three service addresses at that server and
 * registers the token, user info, validation and logout answers. signIn then takes the login URL
 * from the client, builds the matching redirect from its state value and waits for the outcome.
 * await and awaitError note whether a callback came on the calling thread, and describe turns its
 * error into text.
 */
#include "support/FakeAccountService.h"

#include "connect-client/connect/RedirectQuery.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace kvex::test
{
namespace
{
// Upper limit for a callback to arrive; a passing test goes on as soon as the callback has run.
constexpr auto patience = std::chrono::seconds(30);
} // namespace

// A null pointer gives an empty string, which is why tests compare with "" to check for success.
// Rethrowing is the way to get at the message behind an exception_ptr.
std::string describe(const std::exception_ptr& error)
{
    if (!error)
    {
        return "";
    }
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "unknown error";
    }
}

FakeAccountService::FakeAccountService()
{
    const std::string base = server_.baseUri();
    auto& production = settings_.environment(environment);
    production.loginServiceBase = base;
    production.accountApiBase = base;
    production.productApiBase = base;
    answerTokens(R"({"access_token":"AT1","refresh_token":"RT1","id_token":"ID1","token_type":"Bearer",)"
                 R"("expires_in":3600})");
    server_.reply(
        "GET", "/oauth2/userInfo",
        Reply{200, "OK", "application/json",
              R"({"email":"ada@example.com","email_verified":"true","username":"login-name","sub":"s-1"})",
              false});
    // The account id contains a slash, a question mark and a hash on purpose useful to tests: a
    // client that puts it into a path without encoding it asks for the wrong address.
    server_.reply("GET", "/tokens/validate",
                  Reply{200, "OK", "application/json", R"({"data":{"id":"acct/42?#"}})", false});
    server_.reply("GET", "/logout", Reply{200, "OK", "", "", false});
}

void FakeAccountService::answerTokens(const std::string& json)
{
    server_.reply("POST", "/oauth2/token", Reply{200, "OK", "application/json", json, false});
}

FakeAccountService::Outcome
FakeAccountService::await(const std::function<void(connect::AccountClient::SignInCallback)>& start)
{
    // The promise is shared with the callback, so a callback that arrives after the time limit
    // still finds it alive.
    auto result = std::make_shared<std::promise<Outcome>>();
    const auto caller = std::this_thread::get_id();
    start(
        [result, caller](std::exception_ptr error, connect::UserInfo info, std::string refreshToken)
        {
            // The caller blocks below once start has returned, so a callback on its thread must
            // have run inside start.
            result->set_value(Outcome{describe(error), std::move(info), std::move(refreshToken),
                                      std::this_thread::get_id() == caller});
        });
    auto future = result->get_future();
    if (future.wait_for(patience) != std::future_status::ready)
    {
        ADD_FAILURE() << "no callback";
        return Outcome{"no callback", {}, {}, false};
    }
    return future.get();
}

std::string
FakeAccountService::awaitError(const std::function<void(std::function<void(std::exception_ptr)>)>& start,
                               bool* calledBeforeReturn)
{
    auto result = std::make_shared<std::promise<std::pair<std::string, bool>>>();
    const auto caller = std::this_thread::get_id();
    start(
        [result, caller](std::exception_ptr error) {
            result->set_value({describe(error), std::this_thread::get_id() == caller});
        });
    auto future = result->get_future();
    if (future.wait_for(patience) != std::future_status::ready)
    {
        ADD_FAILURE() << "no callback";
        return "no callback";
    }
    const auto [text, early] = future.get();
    // Reached only when a callback came; after a timeout the caller's flag keeps its old value.
    if (calledBeforeReturn != nullptr)
    {
        *calledBeforeReturn = early;
    }
    return text;
}

// Returns an empty string both when the URL has no query and when the name is not in it.
std::string FakeAccountService::queryValue(const std::string& url, const std::string& name)
{
    const auto question = url.find('?');
    const auto pairs =
        connect::splitRedirectQuery(question == std::string::npos ? "" : url.substr(question + 1));
    const auto it = pairs.find(name);
    return it == pairs.end() ? std::string() : it->second;
}

// The state is copied from the login URL so that the redirect belongs to that sign-in. With extra
// "code=x" the query is code=x&state=..., and with an empty extra it is state=... without a
// leading ampersand.
std::string FakeAccountService::redirectFor(const std::string& loginUrl, const std::string& extra)
{
    return std::string(redirectUri) + "?" + extra + (extra.empty() ? "" : "&") +
           "state=" + queryValue(loginUrl, "state");
}

FakeAccountService::Outcome FakeAccountService::signIn(connect::AccountClient& client)
{
    // The login URL must be requested first, as the redirect is built from its state.
    const std::string url = client.loginUri();
    Outcome outcome = await([&](auto callback) { client.handleCallback(redirectFor(url), callback); });
    EXPECT_EQ(outcome.error, "");
    return outcome;
}

} // namespace kvex::test
