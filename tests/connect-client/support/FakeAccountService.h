#pragma once

#include "support/LoopbackServer.h"

#include "connect-client/connect/AccountClient.h"
#include "connect-client/connect/ServiceSettings.h"

#include <future>
#include <string>

namespace kvex::test
{

// The login service, account API and product API on one loopback server, answering a sign-in
// with fixed tokens unless a test replaces a handler.
class FakeAccountService
{
public:
    static constexpr const char* redirectUri = "zuvodedevuz://loggedin";
    static constexpr int environment = 2;

    FakeAccountService();

    LoopbackServer& server() { return server_; }
    const connect::ServiceSettings& settings() const { return settings_; }

    // Token answer used by the token endpoint (status 200).
    void answerTokens(const std::string& json);

    struct Outcome
    {
        std::string error; // what() of the error; empty on success
        connect::UserInfo info;
        std::string refreshToken;
        // Called on the caller's thread, inside the call.
        bool calledBeforeReturn = false;
    };

    // Runs an operation taking a sign-in callback and waits for the callback.
    static Outcome await(const std::function<void(connect::AccountClient::SignInCallback)>& start);
    static std::string awaitError(const std::function<void(std::function<void(std::exception_ptr)>)>& start,
                                  bool* calledBeforeReturn = nullptr);

    // The redirect completing the login URL's sign-in, with the given extra query text.
    static std::string redirectFor(const std::string& loginUrl,
                                   const std::string& extra = "code=code-secret-77");
    static std::string queryValue(const std::string& url, const std::string& name);

    // A completed code-exchange sign-in; fails the test when it does not succeed.
    Outcome signIn(connect::AccountClient& client);

private:
    LoopbackServer server_;
    connect::ServiceSettings settings_;
};

std::string describe(const std::exception_ptr& error);

} // namespace kvex::test
