#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"
#include "application/support/Signal.h"

#include "connect-client/connect/AccountClient.h"
#include "connect-client/connect/ServiceSettings.h"
#include "connect-client/connect/UserInfo.h"
#include "connect-client/keychain/Keychain.h"

#include <exception>
#include <memory>
#include <optional>
#include <string>

namespace kvex::sevo::ui
{

class UrlLauncher;

// "QA" test, "ACTIVE" staging, any other text production.
int environmentFromName(const std::string& name);

// The editor's model of the user's Corvane Connect account: sign-in through the browser and its
// redirect, silent sign-in from the stored refresh token, sign-out, and the account state the views
// show. Lives on the message thread; completions of the account client arrive on its task threads
// and are re-posted, doing nothing once the model is gone.
class CorvaneConnect
{
public:
    struct User
    {
        bool loggedIn = false;
        connect::UserInfo info;
    };

    // What the program takes from its settings; tests give their own.
    struct Dependencies
    {
        connect::ServiceSettings settings;
        std::string credentialService = defaultCredentialService;
        // Null: the process-wide launcher.
        UrlLauncher* launcher = nullptr;
    };

    static constexpr const char* redirectUrl = "zuvodedevuz://loggedin";
    static constexpr const char* refreshTokenKey = "Corvane Connect Refresh Token";
    static constexpr const char* environmentName = "PROD";
    static constexpr const char* defaultCredentialService = "com.corvane.sevo";

    CorvaneConnect();
    explicit CorvaneConnect(Dependencies dependencies);
    ~CorvaneConnect();
    CorvaneConnect(const CorvaneConnect&) = delete;
    CorvaneConnect& operator=(const CorvaneConnect&) = delete;

    Signal<const User&> userChanged;
    ObservableProperty<bool> signedIn{false};
    Signal<const std::string&> authFailed;

    const User& user() const { return user_; }

    void login();
    void logout();
    void authenticate(const std::string& commandLine);

    connect::AccountClient& accountClient() { return *accountClient_; }

    void setUser(const User& user);
    // Completion of both sign-in paths; any thread.
    void authCallback(std::exception_ptr error, connect::UserInfo info, std::string refreshToken,
                      bool showErrors);

    std::optional<std::string> refreshToken();
    void saveRefreshToken(const std::string& token);
    void removeRefreshToken();

private:
    struct Alive
    {
        CorvaneConnect* owner;
    };

    template <typename Work>
    static void post(std::weak_ptr<Alive> alive, Work work);
    static connect::AccountClient::SignInCallback signInCompletion(std::weak_ptr<Alive> alive,
                                                                   bool showErrors);
    static void postSignIn(std::weak_ptr<Alive> alive, std::exception_ptr error, connect::UserInfo info,
                           std::string refreshToken, bool showErrors);
    void completeSignIn(bool success, std::exception_ptr error, const connect::UserInfo& info,
                        const std::string& refreshToken, bool showErrors);
    void completeLogout();
    void applyUser(const User& user);
    UrlLauncher& launcher() const;

    User user_;
    UrlLauncher* launcher_;
    bool loginServiceConfigured_;
    keychain::Keychain keychain_;
    std::unique_ptr<connect::AccountClient> accountClient_;
    ScopedConnection userHandler_;
    // Posted completions hold a weak reference to this; once it is gone they do nothing.
    std::shared_ptr<Alive> alive_ = std::make_shared<Alive>(Alive{this});
};

} // namespace kvex::sevo::ui
