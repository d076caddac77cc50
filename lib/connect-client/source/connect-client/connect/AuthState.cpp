/*
 * Carries out an OAuth 2 authorization code sign-in with PKCE and keeps the tokens for building
 * authorized clients. loginUri stores a random state and verifier, handleRedirect consumes them
 * and requests a token, and continueWith stores the answer and has onTokenReceived rebuild the
 * client configuration; startRefreshToken joins that path with a stored refresh token.
 * authorizedClientTask hands out copies of the configuration, renewing the token first once three
 * quarters of its lifetime have passed. lock_ guards the changing members and is released before a
 * request starts, since continuations take it too.
 */
#include "connect-client/connect/AuthState.h"

#include "connect-client/connect/RandomText.h"
#include "connect-client/connect/RedirectQuery.h"

#include <chrono>
#include <limits>
#include <stdexcept>

namespace kvex::connect
{
namespace oauth2 = web::http::oauth2::experimental;

namespace
{
constexpr size_t stateLength = 32;
constexpr size_t verifierLength = 64;

std::exception_ptr oauthError(const std::string& text)
{
    return std::make_exception_ptr(oauth2::oauth2_exception(text));
}

// The URI library's own errors quote the text, which holds the sign-in code.
web::uri parseRedirect(const std::string& url)
{
    try
    {
        // The result is dropped: the conversion is run for the exception it throws when the text
        // is not valid UTF-8.
        utility::conversions::utf8_to_utf16(url);
        return web::uri(url);
    }
    catch (const std::exception&)
    {
        throw RedirectRefused("the redirected URI is not a valid URI.");
    }
}
} // namespace

// Counts ticks of 100 nanoseconds since the system clock's epoch, the unit computeRefreshTime adds
// its lifetime in.
std::int64_t systemTicks()
{
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    return std::chrono::duration_cast<Ticks>(std::chrono::system_clock::now().time_since_epoch()).count();
}

std::optional<std::int64_t> computeRefreshTime(std::int64_t tokenTime, std::int64_t expiresIn)
{
    // An answer that states no lifetime has no refresh time, so needsRefresh stays false for its
    // token.
    if (expiresIn == oauth2::oauth2_token::undefined_expiration)
    {
        return std::nullopt;
    }
    constexpr std::int64_t ticksPerSecond = 10000000;
    constexpr std::int64_t most = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    // Three quarters of the lifetime: 3600 seconds give 2700, so the token falls due
    // 27,000,000,000 ticks after tokenTime. A float is exact for whole numbers only up to 2^24, so
    // very long lifetimes are rounded. Even the largest expiresIn shrinks to about 0.75 * 2^63,
    // which the cast back to 64 bits can hold.
    const float lifetime = static_cast<float>(expiresIn) * 0.75f;
    // The lifetime comes from the token answer: one too long for the tick count gives the latest
    // (or earliest) time there is instead of an overflow.
    const auto seconds = static_cast<std::int64_t>(lifetime);
    // Compared before multiplying, so the product below cannot overflow: the limit is
    // 922,337,203,685 seconds.
    if (seconds > most / ticksPerSecond)
    {
        return most;
    }
    if (seconds < least / ticksPerSecond)
    {
        return least;
    }
    std::int64_t due = 0;
    // The product fits by now, but its sum with tokenTime may not; the sign of seconds tells which
    // end was passed.
    if (__builtin_add_overflow(tokenTime, seconds * ticksPerSecond, &due))
    {
        return seconds > 0 ? most : least;
    }
    return due;
}

// endpoints is kept as a pointer and must outlive this object. The hook captures this, so the
// object must also stay in place while requests run. makeConfig reads endpoints_ and redirectUri_,
// which therefore have to be declared before oauth2Config_ in the class.
AuthState::AuthState(const EnvironmentEndpoints* endpoints, std::string redirectUri)
    : endpoints_(endpoints)
    , tokenResponseHook_([this](web::json::value& json) { storeIdToken(json); })
    , redirectUri_(std::move(redirectUri))
    , oauth2Config_(makeConfig())
{
}

// Gives a configuration with no state and no token, which is how startRefreshToken and endSession
// drop the old ones.
oauth2::oauth2_config AuthState::makeConfig() const
{
    oauth2::oauth2_config config(endpoints_->clientId, "", authorizationEndpoint(*endpoints_),
                                 tokenEndpoint(*endpoints_), redirectUri_, "", "");
    config.set_http_basic_auth(false);
    config.set_bearer_auth(true);
    config.set_implicit_grant(false);
    return config;
}

void AuthState::requireLoginService() const
{
    if (endpoints_->loginServiceBase.empty())
    {
        throw std::runtime_error("corvane-connect: no login service address is configured");
    }
}

std::string AuthState::loginUri()
{
    requireLoginService();
    // Each call replaces the stored pair, so only the latest login URI can be completed; a
    // redirect for an earlier one fails the state check in handleRedirect.
    const std::string state = randomAlphanumeric(stateLength);
    const std::string verifier = randomAlphanumeric(verifierLength);
    std::string uri;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        oauth2Config_.set_state(state);
        codeVerifier_ = verifier;
        uri = oauth2Config_.auth_endpoint();
    }
    // Only the verifier's S256 challenge goes through the browser. The verifier itself is sent
    // with the token request, which ties that request to this sign-in.
    const FormFields query{{"response_type", "code"},
                           {"client_id", endpoints_->clientId},
                           {"redirect_uri", redirectUri_},
                           {"state", state},
                           {"code_challenge", pkceChallenge(verifier)},
                           {"code_challenge_method", "S256"}};
    return uri + "?" + encodeForm(query);
}

// Fails in three ways: it throws while the redirect is not yet matched to a sign-in, returns a
// failed task for an error the redirect reports, and returns a task holding an exception_ptr for a
// missing code or a refused parameter. Callers have to handle all three.
AuthState::TokenStep AuthState::handleRedirect(const std::string& url)
{
    requireLoginService();
    const web::uri uri = parseRedirect(url);
    const auto pairs = splitRedirectQuery(uri.query());

    std::string verifier;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        const std::string stored = oauth2Config_.state();
        // Checked before the comparison, because an empty 'state' parameter would otherwise equal
        // the empty stored one.
        if (stored.empty())
        {
            throw RedirectRefused("redirected URI arrived while no sign-in is in progress.");
        }
        const auto state = pairs.find("state");
        if (state == pairs.end())
        {
            throw RedirectRefused("parameter 'state' missing from redirected URI.");
        }
        // Neither state goes into the text: it reaches the log and the error dialog.
        if (state->second != stored)
        {
            throw RedirectRefused("redirected URI parameter 'state' does not match the sign-in in progress.");
        }
        // The state answers one redirect only.
        oauth2Config_.set_state("");
        // Taken under the same lock as the state, so both come from one loginUri call. The clear()
        // is needed since a moved-from string has unspecified contents.
        verifier = std::move(codeVerifier_);
        codeVerifier_.clear();
    }

    // Read only after the state matched, so the error text of an unrelated redirect is not
    // reported as this sign-in's.
    if (const auto text = describeAuthError(uri))
    {
        return pplx::task_from_exception<std::exception_ptr>(std::runtime_error(*text));
    }
    if (pairs.count("access_token") != 0)
    {
        return pplx::task_from_result(oauthError(
            "redirected URI parameter 'access_token' is refused: only the authorization code grant is "
            "accepted."));
    }
    const auto code = pairs.find("code");
    if (code == pairs.end())
    {
        return pplx::task_from_result(
            oauthError("either 'code' or 'access_token' parameter must be in the redirected URI."));
    }
    const FormFields form{
        {"grant_type", "authorization_code"}, {"code", code->second}, {"redirect_uri", redirectUri_},
        {"client_id", endpoints_->clientId},  {"client_secret", ""},  {"code_verifier", verifier}};
    return continueWith(requestToken(tokenEndpoint(*endpoints_), form, tokenResponseHook_));
}

pplx::task<oauth2::oauth2_token> AuthState::refreshRequest(const std::string& refreshToken)
{
    const FormFields form{{"grant_type", "refresh_token"},
                          {"refresh_token", refreshToken},
                          {"client_id", endpoints_->clientId},
                          {"client_secret", ""}};
    return requestToken(tokenEndpoint(*endpoints_), form, tokenResponseHook_);
}

// Turns each failure into a returned exception_ptr, so the step itself completes normally and its
// value has to be tested. The continuation uses this, so the owner must keep the object alive
// until the step ends.
AuthState::TokenStep AuthState::continueWith(pplx::task<oauth2::oauth2_token> request)
{
    return request.then(
        [this](pplx::task<oauth2::oauth2_token> answer) -> std::exception_ptr
        {
            try
            {
                oauth2::oauth2_token token = answer.get();
                {
                    // The scope ends before onTokenReceived, which takes the lock itself.
                    const std::lock_guard<std::mutex> guard(lock_);
                    oauth2Config_.set_token(std::move(token));
                }
                onTokenReceived();
                return nullptr;
            }
            catch (...)
            {
                return std::current_exception();
            }
        });
}

AuthState::TokenStep AuthState::startRefreshToken(const std::string& refreshToken)
{
    if (refreshToken.empty())
    {
        throw std::invalid_argument("corvane-connect AuthState::startRefreshToken refreshToken is length 0");
    }
    requireLoginService();
    {
        const std::lock_guard<std::mutex> guard(lock_);
        // One session at a time: a refresh token left by a sign-in or an earlier call blocks this
        // one until endSession resets it.
        if (sessionRefreshToken_)
        {
            throw std::logic_error(
                "corvane-connect AuthState::startRefreshToken session already in progress");
        }
        clientConfig_.reset();
        sessionRefreshToken_ = refreshToken;
        oauth2Config_ = makeConfig();
        oauth2::oauth2_token token;
        token.set_refresh_token(refreshToken);
        oauth2Config_.set_token(token);
    }
    // Started outside the lock: a continuation may run on this thread and take it.
    return continueWith(refreshRequest(refreshToken));
}

AuthState::TokenStep AuthState::refreshTokens()
{
    // Copied under the lock and used after its release, so the request starts unlocked here too.
    std::string refreshToken;
    {
        const std::lock_guard<std::mutex> guard(lock_);
        refreshToken = oauth2Config_.token().refresh_token();
    }
    return continueWith(refreshRequest(refreshToken));
}

// Passed to the token requests as their response hook, because oauth2_token has no field for an ID
// token. An answer without a text id_token leaves the previous one in place.
void AuthState::storeIdToken(web::json::value& json)
{
    if (json.is_object() && json.has_field("id_token") && json.at("id_token").is_string())
    {
        const std::lock_guard<std::mutex> guard(lock_);
        idToken_ = json.at("id_token").as_string();
    }
}

void AuthState::onTokenReceived()
{
    const std::lock_guard<std::mutex> guard(lock_);
    oauth2::oauth2_token token = oauth2Config_.token();
    // Without an access token the session counts as unauthenticated and tokenTime_ keeps its
    // value, yet the client configuration below is still built; isAuthenticated therefore tests
    // the access token as well.
    const bool hasAccessToken = !token.access_token().empty();
    if (hasAccessToken)
    {
        tokenTime_ = systemTicks();
    }
    authenticated_ = hasAccessToken;
    if (hasAccessToken && token.refresh_token().empty() && sessionRefreshToken_)
    {
        // A refresh answer without a new refresh token keeps the old one.
        token.set_refresh_token(*sessionRefreshToken_);
        oauth2Config_.set_token(token);
    }
    else if (!token.refresh_token().empty())
    {
        sessionRefreshToken_ = token.refresh_token();
    }
    // Holds its own copy of oauth2Config_, so it is rebuilt for each answer, after the refresh
    // token has been settled above.
    clientConfig_ = std::make_unique<web::http::client::http_client_config>();
    clientConfig_->set_oauth2(oauth2Config_);
}

pplx::task<void> AuthState::logoutTask()
{
    const std::string path = endpoints_->logoutPath;
    // The last continuation takes the response, not the task: any HTTP answer ends the session,
    // whatever its status, while a failed request skips endSession and leaves the session as it
    // was.
    return authorizedClientTask("", false)
        .then(
            [path](const AuthorizedClient& authorized)
            {
                web::http::client::http_client client(authorized.baseUri, authorized.config);
                return client.request(web::http::methods::GET, path);
            })
        .then([this](const web::http::http_response&) { endSession(); });
}

// Resetting sessionRefreshToken_ lets startRefreshToken run again, and the new configuration has
// an empty state, so a redirect still under way is refused.
void AuthState::endSession()
{
    const std::lock_guard<std::mutex> guard(lock_);
    authenticated_ = false;
    sessionRefreshToken_.reset();
    clientConfig_.reset();
    oauth2Config_ = makeConfig();
    codeVerifier_.clear();
}

AuthorizedClient AuthState::authorizedClient(std::string baseUri, bool useIdToken)
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (!clientConfig_)
    {
        throw std::logic_error(
            "corvane-connect: AuthState: must be authenticated before you can create a client!");
    }
    web::http::client::http_client_config config = *clientConfig_;
    if (useIdToken)
    {
        if (!idToken_)
        {
            throw std::logic_error("corvane-connect: AuthState: no ID token available!");
        }
        // The copied client configuration still shares its oauth2_config through a pointer.
        // Changing a separate copy keeps the ID token from replacing the access token in
        // clientConfig_.
        oauth2::oauth2_config withIdToken = *config.oauth2();
        oauth2::oauth2_token token = withIdToken.token();
        token.set_access_token(*idToken_);
        withIdToken.set_token(token);
        config.set_oauth2(withIdToken);
    }
    return AuthorizedClient{web::uri(baseUri), config};
}

pplx::task<AuthorizedClient> AuthState::authorizedClientTask(std::string baseUri, bool useIdToken)
{
    // An empty address stands for the login service; if that is not configured either, the
    // exception comes from the call itself rather than from the task.
    if (baseUri.empty())
    {
        baseUri = endpoints_->loginServiceBase;
    }
    if (baseUri.empty())
    {
        throw std::runtime_error("corvane-connect: no address is configured for this service");
    }
    if (!needsRefresh())
    {
        return pplx::task_from_result(authorizedClient(baseUri, useIdToken));
    }
    return refreshTokens().then(
        [this, baseUri, useIdToken](std::exception_ptr error)
        {
            try
            {
                if (error)
                {
                    std::rethrow_exception(error);
                }
                return authorizedClient(baseUri, useIdToken);
            }
            catch (const std::exception& e)
            {
                // Passes on only the text, so callers see a runtime_error whatever type the
                // refresh failed with.
                throw std::runtime_error(e.what());
            }
        });
}

bool AuthState::isAuthenticated() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return clientConfig_ && !oauth2Config_.token().access_token().empty();
}

std::optional<std::string> AuthState::refreshToken() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return sessionRefreshToken_;
}

std::optional<std::int64_t> AuthState::refreshTime() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    if (!authenticated_)
    {
        return std::nullopt;
    }
    return computeRefreshTime(tokenTime_, oauth2Config_.token().expires_in());
}

// No due time, because nobody is signed in or the token states no lifetime, means no refresh;
// authorizedClient then decides whether a client can be built.
bool AuthState::needsRefresh() const
{
    const auto due = refreshTime();
    return due && systemTicks() >= *due;
}

} // namespace kvex::connect
