#pragma once

#include "connect-client/connect/AuthorizedClient.h"
#include "connect-client/connect/EnvironmentEndpoints.h"
#include "connect-client/connect/TokenRequest.h"

#include <cpprest/oauth2.h>

#include <cstdint>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace kvex::connect
{

// Tick count of system time in 100-nanosecond units since 1970-01-01 UTC.
std::int64_t systemTicks();

// tokenTime plus three quarters of the lifetime (in single precision, whole seconds); none when
// the lifetime is undefined (-1).
std::optional<std::int64_t> computeRefreshTime(std::int64_t tokenTime, std::int64_t expiresIn);

// A redirect that does not belong to the sign-in in progress (none is pending, it carries no state
// or another one, or it is no URI). Thrown before anything changes, so the pending sign-in and any
// signed-in session go on; its text holds nothing of the redirect or the session.
class RedirectRefused : public web::http::oauth2::experimental::oauth2_exception
{
public:
    using oauth2_exception::oauth2_exception;
};

// The OAuth2 session of the account client: authorization URL with state and PKCE, redirect
// checks, code exchange, refresh, the authorized clients, logout. One lock guards every field;
// it is never held while a request is answered or a callback runs.
class AuthState
{
public:
    // Empty on success, else the step's error.
    using TokenStep = pplx::task<std::exception_ptr>;

    AuthState(const EnvironmentEndpoints* endpoints, std::string redirectUri);
    AuthState(const AuthState&) = delete;
    AuthState& operator=(const AuthState&) = delete;

    // A fresh state and code verifier replace the previous ones: only this URL can complete.
    std::string loginUri();
    // Throws RedirectRefused for a redirect that does not match the pending sign-in.
    TokenStep handleRedirect(const std::string& url);
    TokenStep startRefreshToken(const std::string& refreshToken);
    TokenStep refreshTokens();
    void storeIdToken(web::json::value& json);
    void onTokenReceived();
    pplx::task<void> logoutTask();
    void endSession();

    AuthorizedClient authorizedClient(std::string baseUri, bool useIdToken);
    pplx::task<AuthorizedClient> authorizedClientTask(std::string baseUri, bool useIdToken);

    bool isAuthenticated() const;
    std::optional<std::string> refreshToken() const;
    std::optional<std::int64_t> refreshTime() const;
    bool needsRefresh() const;

private:
    web::http::oauth2::experimental::oauth2_config makeConfig() const;
    void requireLoginService() const;
    TokenStep continueWith(pplx::task<web::http::oauth2::experimental::oauth2_token> request);
    pplx::task<web::http::oauth2::experimental::oauth2_token> refreshRequest(const std::string& refreshToken);

    const EnvironmentEndpoints* endpoints_;
    TokenResponseHook tokenResponseHook_;
    std::string redirectUri_;
    mutable std::mutex lock_;
    web::http::oauth2::experimental::oauth2_config oauth2Config_;
    std::string codeVerifier_;
    bool authenticated_ = false;
    std::int64_t tokenTime_ = 0;
    std::unique_ptr<web::http::client::http_client_config> clientConfig_;
    std::optional<std::string> idToken_;
    std::optional<std::string> sessionRefreshToken_;
};

} // namespace kvex::connect
