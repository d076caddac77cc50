#pragma once

#include "connect-client/connect/AuthState.h"
#include "connect-client/connect/EnvironmentEndpoints.h"
#include "connect-client/connect/ServiceSettings.h"
#include "connect-client/connect/UserInfo.h"

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kvex::connect
{

// The web-account client: sign-in through the browser or from a stored refresh token, the
// session, the cached user info and the authorized clients the product API clients use.
// Operations return at once; their completions keep the client's state alive until they end.
class AccountClient
{
public:
    using SignInCallback = std::function<void(std::exception_ptr, UserInfo, std::string refreshToken)>;
    using LogoutCallback = std::function<void(std::exception_ptr)>;

    // Reads the service settings file.
    AccountClient(int environment, std::string redirectUri);
    AccountClient(int environment, std::string redirectUri, const ServiceSettings& settings);
    AccountClient(const AccountClient&) = delete;
    AccountClient& operator=(const AccountClient&) = delete;
    ~AccountClient();

    int environment() const;
    const ServiceSettings& settings() const;

    std::string loginUri();
    void handleCallback(const std::string& url, SignInCallback callback);
    void refresh(const std::string& refreshToken, SignInCallback callback);
    void logout(LogoutCallback callback);

    bool isLoggedIn() const;
    std::optional<UserInfo> userInfo() const;
    void cacheUserInfo(std::optional<UserInfo> info);

    pplx::task<UserInfo> fetchUserInfo();
    pplx::task<std::string> validateAccountId();

    AuthState& session();

private:
    struct Impl;
    // Whether a failed token step clears the cached user info (keepsUser: while a session is signed
    // in).
    enum class TokenFailure
    {
        clearsUser,
        keepsUser,
    };
    static void completeSignIn(const std::shared_ptr<Impl>& impl, AuthState::TokenStep step,
                               SignInCallback callback, TokenFailure tokenFailure);
    static void finishSignIn(Impl& impl, const SignInCallback& callback, std::exception_ptr error,
                             UserInfo info);
    static pplx::task<UserInfo> fetchUserInfo(const std::shared_ptr<Impl>& impl);
    static pplx::task<std::string> validateAccountId(const std::shared_ptr<Impl>& impl);

    std::shared_ptr<Impl> impl_;
};

} // namespace kvex::connect
