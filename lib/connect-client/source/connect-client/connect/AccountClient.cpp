/*
 * Runs sign-in, token refresh and logout as task chains over one AuthState and caches the
 * signed-in user's info. Both sign-in entries get a token step from the session and pass it to
 * completeSignIn, which fetches the user info, then the validated account id, and hands the
 * outcome to finishSignIn to update the cache and call back. Continuations capture the shared
 * Impl, so requests in flight may outlive the client object. The Impl's mutex guards only the
 * cached user info; the session does its own locking.
 */
#include "connect-client/connect/AccountClient.h"

#include "connect-client/connect/ResponseReaders.h"

#include <spdlog/spdlog.h>

namespace kvex::connect
{

// Held by shared_ptr and never copied: the mutex member forbids it, and a copied session would
// still point at the old object's endpoints.
struct AccountClient::Impl
{
    Impl(int environment_, std::string redirectUri, const ServiceSettings& settings_)
        : environment(environment_)
        , settings(settings_)
        , endpoints(make_environment(environment_, settings_))
        , session(&endpoints, std::move(redirectUri))
    {
    }

    int environment;
    ServiceSettings settings;
    // Must stay declared before session, which is given its address: it is then built first and
    // destroyed last.
    EnvironmentEndpoints endpoints;
    AuthState session;
    mutable std::mutex lock;
    // Guarded by lock. Filled by a completed sign-in or cacheUserInfo, emptied by logout and by
    // sign-in failures that clear the user.
    std::optional<UserInfo> userInfo;
};

namespace
{
// The redirect's query carries the code and state; only the address part goes to the log.
std::string withoutQuery(const std::string& url)
{
    // Without '?' or '#' the search gives npos and substr keeps the whole text; "a/b?code=x"
    // becomes "a/b".
    return url.substr(0, url.find_first_of("?#"));
}
} // namespace

AccountClient::AccountClient(int environment, std::string redirectUri)
    : AccountClient(environment, std::move(redirectUri), ServiceSettings::load())
{
}

AccountClient::AccountClient(int environment, std::string redirectUri, const ServiceSettings& settings)
    : impl_(std::make_shared<Impl>(environment, std::move(redirectUri), settings))
{
}

AccountClient::~AccountClient() = default;

int AccountClient::environment() const
{
    return impl_->environment;
}

const ServiceSettings& AccountClient::settings() const
{
    return impl_->settings;
}

AuthState& AccountClient::session()
{
    return impl_->session;
}

std::string AccountClient::loginUri()
{
    return impl_->session.loginUri();
}

// A redirect that handleRedirect refuses by throwing is reported on this thread, before the method
// returns, and the cached user is not touched.
void AccountClient::handleCallback(const std::string& url, SignInCallback callback)
{
    spdlog::info("Sign-in redirect received for {}", withoutQuery(url));
    AuthState::TokenStep step;
    try
    {
        step = impl_->session.handleRedirect(url);
    }
    catch (const std::exception&)
    {
        callback(std::current_exception(), UserInfo(), std::string());
        return;
    }
    // A redirect whose token step fails took no new token: a signed-in session stays so.
    completeSignIn(impl_, std::move(step), std::move(callback), TokenFailure::keepsUser);
}

// An empty token or a session already in progress makes startRefreshToken throw, which leaves the
// cached user alone. Once the request is under way, its failure clears the user.
void AccountClient::refresh(const std::string& refreshToken, SignInCallback callback)
{
    AuthState::TokenStep step;
    try
    {
        step = impl_->session.startRefreshToken(refreshToken);
    }
    catch (const std::exception&)
    {
        callback(std::current_exception(), UserInfo(), std::string());
        return;
    }
    completeSignIn(impl_, std::move(step), std::move(callback), TokenFailure::clearsUser);
}

void AccountClient::logout(LogoutCallback callback)
{
    pplx::task<void> request;
    try
    {
        request = impl_->session.logoutTask();
    }
    catch (const std::exception&)
    {
        callback(std::current_exception());
        return;
    }
    // The user is forgotten only after the logout task succeeded; on an error it stays cached. The
    // callback runs after the lock is released, so it may call userInfo() without deadlocking.
    request.then(
        [impl = impl_, callback = std::move(callback)](pplx::task<void> done)
        {
            try
            {
                done.get();
            }
            catch (...)
            {
                callback(std::current_exception());
                return;
            }
            {
                const std::lock_guard<std::mutex> guard(impl->lock);
                impl->userInfo.reset();
            }
            callback(nullptr);
        });
}

bool AccountClient::isLoggedIn() const
{
    // A token alone is not enough: during a first sign-in this stays false until the user info and
    // account id have arrived too.
    return impl_->session.isAuthenticated() && userInfo().has_value();
}

std::optional<UserInfo> AccountClient::userInfo() const
{
    const std::lock_guard<std::mutex> guard(impl_->lock);
    return impl_->userInfo;
}

void AccountClient::cacheUserInfo(std::optional<UserInfo> info)
{
    const std::lock_guard<std::mutex> guard(impl_->lock);
    impl_->userInfo = std::move(info);
}

pplx::task<UserInfo> AccountClient::fetchUserInfo()
{
    return fetchUserInfo(impl_);
}

pplx::task<std::string> AccountClient::validateAccountId()
{
    return validateAccountId(impl_);
}

pplx::task<UserInfo> AccountClient::fetchUserInfo(const std::shared_ptr<Impl>& impl)
{
    // The empty address selects the login service, and false keeps the access token as the
    // credential.
    return impl->session.authorizedClientTask("", false)
        .then(
            [impl](const AuthorizedClient& authorized)
            {
                web::http::client::http_client client(authorized.baseUri, authorized.config);
                return client.request(web::http::methods::GET, impl->endpoints.userInfoPath);
            })
        .then(
            [](const web::http::http_response& response)
            {
                if (response.status_code() != web::http::status_codes::OK)
                {
                    throw std::runtime_error("Failed to retrieve user info!");
                }
                return response.extract_json();
            })
        .then([](const web::json::value& json) { return parseUserInfo(json); });
}

pplx::task<std::string> AccountClient::validateAccountId(const std::shared_ptr<Impl>& impl)
{
    // Thrown from the call itself, not through the task, so a direct caller has to catch it as
    // well. In completeSignIn the call sits inside a continuation, where it becomes a failure of
    // the chain.
    if (impl->endpoints.accountApiBase.empty())
    {
        throw std::runtime_error("corvane-connect: no account API address is configured");
    }
    // This service gets the ID token in place of the access token, so the call fails if no token
    // answer has carried one.
    return impl->session.authorizedClientTask(impl->endpoints.accountApiBase, true)
        .then(
            [impl](const AuthorizedClient& authorized)
            {
                web::http::client::http_client client(authorized.baseUri, authorized.config);
                return client.request(web::http::methods::GET, impl->endpoints.validatePath);
            })
        .then(
            [](const web::http::http_response& response)
            {
                if (response.status_code() != web::http::status_codes::OK)
                {
                    throw std::runtime_error("Error fetching CCID");
                }
                // true makes extract_json ignore the content type and parse a body that is not
                // labelled as JSON.
                return response.extract_json(true);
            })
        .then([](const web::json::value& json) { return parseValidatedId(json); });
}

void AccountClient::completeSignIn(const std::shared_ptr<Impl>& impl, AuthState::TokenStep step,
                                   SignInCallback callback, TokenFailure tokenFailure)
{
    step.then(
        [impl, callback = std::move(callback), tokenFailure](pplx::task<std::exception_ptr> outcome)
        {
            std::exception_ptr error;
            try
            {
                // Token errors arrive as the task's value, an error reported in the redirect as
                // the task's exception; both end up in error.
                error = outcome.get();
            }
            catch (...)
            {
                error = std::current_exception();
            }
            // Calls back directly, because finishSignIn would drop the user of the session that is
            // still signed in.
            if (error && tokenFailure == TokenFailure::keepsUser && impl->session.isAuthenticated())
            {
                callback(error, UserInfo(), std::string());
                return;
            }
            if (error)
            {
                finishSignIn(*impl, callback, error, UserInfo());
                return;
            }
            // Shared by the steps: the first fills it, the second overwrites username with the
            // validated id, and it reaches the cache only when both have succeeded.
            auto info = std::make_shared<UserInfo>();
            pplx::task<void> chain;
            // authorizedClientTask may throw before there is a chain. Without this catch the
            // exception would end in the discarded result of step.then and the callback would
            // never run.
            try
            {
                // Strictly in turn: user info first, validation only after it succeeded.
                chain = fetchUserInfo(impl)
                            .then(
                                [impl, info](const UserInfo& fetched)
                                {
                                    *info = fetched;
                                    return validateAccountId(impl);
                                })
                            .then([info](const std::string& accountId) { info->username = accountId; });
            }
            catch (...)
            {
                finishSignIn(*impl, callback, std::current_exception(), UserInfo());
                return;
            }
            chain.then(
                [impl, callback, info](pplx::task<void> done)
                {
                    try
                    {
                        done.get();
                    }
                    catch (...)
                    {
                        finishSignIn(*impl, callback, std::current_exception(), UserInfo());
                        return;
                    }
                    finishSignIn(*impl, callback, nullptr, *info);
                });
        });
}

// Updates the cache first and calls back with the lock released, so the callback sees the new
// state through userInfo() and may use the client again.
void AccountClient::finishSignIn(Impl& impl, const SignInCallback& callback, std::exception_ptr error,
                                 UserInfo info)
{
    if (error)
    {
        {
            const std::lock_guard<std::mutex> guard(impl.lock);
            impl.userInfo.reset();
        }
        callback(error, UserInfo(), std::string());
        return;
    }
    {
        const std::lock_guard<std::mutex> guard(impl.lock);
        impl.userInfo = info;
    }
    // A session without a refresh token is reported as an empty string, which refresh would refuse
    // if it were passed back.
    callback(nullptr, std::move(info), impl.session.refreshToken().value_or(std::string()));
}

} // namespace kvex::connect
