/*
 * Signs a user in and out of an online account and keeps the application's record of who is signed
 * in. An interactive sign-in starts in login and returns as a redirect passed to authenticate,
 * while a stored refresh token lets the constructor sign in silently. The account client's answers
 * are posted to the message thread, where completeSignIn or completeLogout changes the state.
 * setUser stores the result and emits userChanged, whose handler updates signedIn and the
 * analytics identity. Weak references to alive_ let late answers lapse once the model has gone.
 */
#include "application/model/CorvaneConnect.h"

#include "application/platform/UrlLauncher.h"
#include "application/platform/WebPageOpener.h"

#include "connect-client/analytics/Analytics.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <utility>

namespace kvex::sevo::ui
{
namespace
{
void track(const char* event)
{
    analytics::client().track(event, {});
}

// Rethrowing is the way to read an exception_ptr. Null gives empty text, and something not derived
// from std::exception gives a fixed one.
std::string errorText(const std::exception_ptr& error)
{
    if (!error)
    {
        return {};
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

// The pointer must not be null, since rethrowing null is undefined; completeSignIn therefore
// checks for failure first.
bool isRefusedRedirect(const std::exception_ptr& error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const connect::RedirectRefused&)
    {
        return true;
    }
    catch (...)
    {
        return false;
    }
}

constexpr const char* signInPageName = "the Corvane Connect sign-in page";

// The redirect's query holds the sign-in code, a credential: it never reaches the log.
std::string withoutQuery(const std::string& text)
{
    // Without a '?', find returns npos and the whole text is kept.
    return text.substr(0, text.find('?'));
}

} // namespace

// Runs `work` on the message thread while the model behind `alive` still exists.
template <typename Work>
void CorvaneConnect::post(std::weak_ptr<Alive> alive, Work work)
{
    juce::MessageManager::callAsync(
        [weak = std::move(alive), work = std::move(work)]() mutable
        {
            // Checked when the work runs, not when it is posted: the model may go in between, and
            // the work is then dropped.
            if (const auto token = weak.lock())
            {
                work(*token->owner);
            }
        });
}

// The match is exact and case-sensitive; any other name, including an empty one, gives 2.
int environmentFromName(const std::string& name)
{
    if (name == "QA")
    {
        return 0;
    }
    if (name == "ACTIVE")
    {
        return 1;
    }
    return 2;
}

CorvaneConnect::CorvaneConnect()
    : CorvaneConnect(Dependencies{connect::ServiceSettings::load()})
{
}

CorvaneConnect::CorvaneConnect(Dependencies dependencies)
    : launcher_(dependencies.launcher)
    , loginServiceConfigured_(
          !dependencies.settings.environment(environmentFromName(environmentName)).loginServiceBase.empty())
    , keychain_(dependencies.credentialService)
    , accountClient_(std::make_unique<connect::AccountClient>(environmentFromName(environmentName),
                                                              redirectUrl, dependencies.settings))
{
    if (const auto token = refreshToken())
    {
        // Passing false keeps a failed silent sign-in from emitting authFailed; it is still
        // logged.
        accountClient_->refresh(*token, signInCompletion(alive_, false));
    }
    // The starting state is applied directly, because no userChanged emission has carried it to
    // the handler connected below.
    applyUser(user_);
    userHandler_ = userChanged.connect([this](const User& user) { applyUser(user); });
}

CorvaneConnect::~CorvaneConnect()
{
    // Released before the members are destroyed, so a callback that arrives while the account
    // client is going finds no model.
    alive_.reset();
}

UrlLauncher& CorvaneConnect::launcher() const
{
    return launcher_ != nullptr ? *launcher_ : UrlLauncher::instance();
}

// Every early return has emitted authFailed first, so listeners also hear of a sign-in that never
// reached its page. The outcome of an opened page comes later, through authenticate.
void CorvaneConnect::login()
{
    track("Login Clicked");
    if (!loginServiceConfigured_)
    {
        spdlog::error("kvex::sevo::ui::CorvaneConnect::login: no login service address is configured");
        authFailed.emit(WebPageOpener::signInNotConfiguredText());
        return;
    }
    std::string url;
    try
    {
        url = accountClient_->loginUri();
    }
    catch (const std::exception& e)
    {
        spdlog::error("kvex::sevo::ui::CorvaneConnect::login: {}", e.what());
        authFailed.emit(e.what());
        return;
    }
    // The sign-in page's address carries the sign-in's state: the notices leave it out.
    const auto failed = [weak = std::weak_ptr<Alive>(alive_)](bool opened)
    {
        // The launcher may report after the model has gone, so the token is locked before owner is
        // used.
        const auto token = weak.lock();
        if (opened || !token)
            return;
        track("Error - Corvane Connect URL Launch");
        token->owner->authFailed.emit(WebPageOpener::openerFailedText(signInPageName));
    };
    if (!launcher().open(url, failed))
    {
        track("Error - Corvane Connect URL Launch");
        spdlog::warn("launching URL \"{}\" may not have not worked", withoutQuery(url));
        authFailed.emit(WebPageOpener::openerMissingText(signInPageName));
    }
}

void CorvaneConnect::authenticate(const std::string& commandLine)
{
    // With start position 0, rfind tests only whether the text begins with redirectUrl. Anything
    // else is logged and dropped without authFailed, so a sign-in in progress is not disturbed.
    if (commandLine.rfind(redirectUrl, 0) != 0)
    {
        spdlog::error("Invalid callback URL, bailing \"{}\"", withoutQuery(commandLine));
        return;
    }
    accountClient_->handleCallback(commandLine, signInCompletion(alive_, true));
}

void CorvaneConnect::authCallback(std::exception_ptr error, connect::UserInfo info, std::string refreshToken,
                                  bool showErrors)
{
    postSignIn(alive_, std::move(error), std::move(info), std::move(refreshToken), showErrors);
}

void CorvaneConnect::postSignIn(std::weak_ptr<Alive> alive, std::exception_ptr error, connect::UserInfo info,
                                std::string refreshToken, bool showErrors)
{
    // Worked out before error is moved into the capture, after which it could no longer tell
    // success from failure.
    const bool success = !error;
    post(std::move(alive), [success, error = std::move(error), info = std::move(info),
                            token = std::move(refreshToken), showErrors](CorvaneConnect& model)
         { model.completeSignIn(success, error, info, token, showErrors); });
}

connect::AccountClient::SignInCallback CorvaneConnect::signInCompletion(std::weak_ptr<Alive> alive,
                                                                        bool showErrors)
{
    // Runs on the account client's threads: it only posts, checking the model again on arrival.
    return [alive = std::move(alive), showErrors](std::exception_ptr error, connect::UserInfo info,
                                                  std::string token)
    {
        postSignIn(alive, std::move(error), std::move(info), std::move(token), showErrors);
    };
}

// Runs on the message thread through postSignIn. A refused redirect changes nothing, a failed
// silent sign-in clears the session, and a failed redirect emits authFailed but leaves a signed-in
// user in place.
void CorvaneConnect::completeSignIn(bool success, std::exception_ptr error, const connect::UserInfo& info,
                                    const std::string& refreshToken, bool showErrors)
{
    if (!success && isRefusedRedirect(error))
    {
        // Not an answer to the sign-in in progress (stale, forged or garbled): that sign-in and any
        // signed-in session go on untouched.
        spdlog::warn("sign-in redirect refused: {}", errorText(error));
        return;
    }
    if (success && !refreshToken.empty())
    {
        // An answer without a refresh token keeps the one stored before.
        saveRefreshToken(refreshToken);
    }
    if (!success && !showErrors)
    {
        // A failed silent sign-in leaves nothing half-done behind for the next sign-in.
        accountClient_->session().endSession();
        accountClient_->cacheUserInfo(std::nullopt);
    }
    // A failed redirect never ends a session that is signed in.
    if (success || !accountClient_->isLoggedIn())
    {
        // The signed-in flag comes from the account client rather than from success, and a failure
        // carries empty user details.
        setUser(User{accountClient_->isLoggedIn(), success ? info : connect::UserInfo{}});
    }

    spdlog::debug("Authentication completed. success? : {}", user_.loggedIn);
    spdlog::debug("User Info");
    spdlog::debug("\tCountry Code: {}", user_.info.countryCode);
    spdlog::debug("\tEmail: {}", user_.info.email);
    spdlog::debug("\tEmail Verified: {}", user_.info.emailVerified);
    spdlog::debug("\tFamily Name: {}", user_.info.familyName);
    spdlog::debug("\tGiven Name: {}", user_.info.givenName);
    spdlog::debug("\tSub: {}", user_.info.sub);
    spdlog::debug("\tUsername: {}", user_.info.username);

    if (!success)
    {
        const std::string text = errorText(error);
        spdlog::error("authentication failed: {}", text);
        if (showErrors)
        {
            // Emitted last, so a listener that looks at the model finds the user already updated.
            authFailed.emit(text);
        }
    }
}

void CorvaneConnect::logout()
{
    track("Logout Clicked");
    // Removed before the service is asked, so quitting before the answer comes does not leave the
    // token for a silent sign-in at the next start.
    removeRefreshToken();
    accountClient_->logout(
        [weak = std::weak_ptr<Alive>(alive_)](std::exception_ptr error)
        {
            if (error)
            {
                track("Error - Corvane Connect Logout");
                spdlog::error("logout failed: {}", errorText(error));
            }
            if (const auto alive = weak.lock())
            {
                // Posted after a failed logout too; the error is only tracked and logged.
                post(alive, [](CorvaneConnect& model) { model.completeLogout(); });
            }
        });
}

void CorvaneConnect::completeLogout()
{
    // Signed out here whatever the service said, so no authorised request leaves afterwards.
    accountClient_->session().endSession();
    accountClient_->cacheUserInfo(std::nullopt);
    // Comes after the session and cached details are cleared, so userChanged listeners do not meet
    // a client that still holds the old user.
    setUser(User{});
    spdlog::debug("Logout completed.");
}

void CorvaneConnect::setUser(const User& user)
{
    // Stored before the emission, so a handler reading user_ sees the same user it is given.
    user_ = user;
    userChanged.emit(user_);
}

void CorvaneConnect::applyUser(const User& user)
{
    signedIn.set(user.loggedIn);
    if (user.loggedIn)
    {
        analytics::setAccountId(user.info.username);
    }
    else
    {
        analytics::client().setUseAnonymousId(true);
    }
}

// A missing token, an empty one and a keychain error all come back as nullopt, and the constructor
// then skips the silent sign-in.
std::optional<std::string> CorvaneConnect::refreshToken()
{
    try
    {
        auto token = keychain_.read(refreshTokenKey);
        if (token && token->empty())
        {
            return std::nullopt;
        }
        return token;
    }
    catch (const std::exception& e)
    {
        spdlog::warn("failed reading refresh token {}", e.what());
        return std::nullopt;
    }
}

// A store failure is tracked and logged but not passed on: completeSignIn still finishes, and only
// later silent sign-ins miss the new token.
void CorvaneConnect::saveRefreshToken(const std::string& token)
{
    try
    {
        keychain_.store(refreshTokenKey, token);
    }
    catch (const std::exception& e)
    {
        track("Error - Refresh Token Store");
        spdlog::error("failed to store refresh token! {}", e.what());
    }
}

// A keychain error is caught here so that logout still goes on to the account client.
void CorvaneConnect::removeRefreshToken()
{
    try
    {
        keychain_.remove(refreshTokenKey);
    }
    catch (const std::exception& e)
    {
        spdlog::error("failed to remove refresh token! {}", e.what());
    }
}

} // namespace kvex::sevo::ui
