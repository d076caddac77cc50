/*
 * Drives the Corvane Connect sign-in model against a fake account service, a launcher that records
 * addresses instead of opening them, and a credential store. A test usually seeds the stored token
 * and the service's answer first, then creates the model, because creation may start a silent
 * sign-in from that token. Interactive sign-ins go through login, the recorded address and a
 * redirect handed to authenticate. Results arrive while the test pumps events, and are read from
 * the published users, the failure texts, the stored token, the service's request list and the
 * log.
 */
#include "application/model/CorvaneConnect.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/RecordingUrlLauncher.h"
#include "common/LogCapture.h"
#include "support/FakeAccountService.h"
#include "ui-support/GuiTest.h"

#include "connect-client/connect/SevoBackup.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{
namespace fs = std::filesystem;
using sevo::test::pumpUntil;
using sevo::ui::CorvaneConnect;

bool contains(const LogCapture& log, const std::string& text)
{
    return log.text().find(text) != std::string::npos;
}

// Each test keeps its refresh token under a service name of its own, so tests sharing the Secret
// Service of the run never see each other's tokens.
std::string credentialServiceFor(const std::string& test)
{
    // The process id separates runs that overlap: process 4242 running test Foo uses
    // com.corvane.sevo.test.4242.Foo.
    return "com.corvane.sevo.test." + std::to_string(::getpid()) + "." + test;
}

// Holds the surroundings of the model under test and collects what it publishes. The model itself
// belongs to the test body, so a test can destroy it early or run a second one on the same
// credential store.
class CorvaneConnectTest : public ::testing::Test
{
protected:
    CorvaneConnectTest()
        : recorder_(AnalyticsRecorder::instance())
    {
        // The recorder is one shared instance, so events left by earlier tests would otherwise
        // satisfy this test's waits.
        recorder_.clear();
    }

    // Builds a model on the fixture's service, credential store and launcher. The observers are
    // connected after construction, so something published inside the constructor would not be
    // recorded; what the silent sign-in publishes later, while events are pumped, is.
    std::unique_ptr<CorvaneConnect> makeModel()
    {
        CorvaneConnect::Dependencies dependencies{service_->settings(), credentialService_, &launcher_};
        auto model = std::make_unique<CorvaneConnect>(std::move(dependencies));
        connections_.push_back(
            model->userChanged.connect([this](const CorvaneConnect::User& user) { users_.push_back(user); }));
        connections_.push_back(
            model->authFailed.connect([this](const std::string& text) { failures_.push_back(text); }));
        return model;
    }

    // login, then the browser's redirect back through the hand-over.
    void signInThroughBrowser(CorvaneConnect& model)
    {
        // Emptied so that the single address expected below belongs to this login and not to an
        // earlier one.
        launcher_.clear();
        model.login();
        ASSERT_EQ(launcher_.opened().size(), 1u);
        // Growth is awaited rather than a fixed count, because a refused silent sign-in may
        // already have published a signed-out user.
        const std::size_t before = users_.size();
        model.authenticate(FakeAccountService::redirectFor(launcher_.opened().front()));
        ASSERT_TRUE(pumpUntil([&] { return users_.size() > before; }));
    }

    // Reads through a keychain object of its own, so the result shows what was really stored and
    // not what the model remembers. Without an entry the result is empty.
    std::optional<std::string> storedToken()
    {
        keychain::Keychain keychain(credentialService_);
        return keychain.read(CorvaneConnect::refreshTokenKey);
    }
    // Call this before makeModel when the token is meant to feed the silent sign-in.
    void storeToken(const std::string& token)
    {
        keychain::Keychain(credentialService_).store(CorvaneConnect::refreshTokenKey, token);
    }

    // Counts requests by exact path, whatever their method or outcome.
    std::size_t requestsTo(const std::string& path)
    {
        std::size_t n = 0;
        for (const auto& request : service_->server().requests())
        {
            n += request.path == path ? 1u : 0u;
        }
        return n;
    }

    AnalyticsRecorder& recorder_;
    // Held by pointer so that a test can take the service away midway by resetting it.
    std::unique_ptr<FakeAccountService> service_ = std::make_unique<FakeAccountService>();
    RecordingUrlLauncher launcher_;
    // The running test's info is available here because the fixture is constructed inside that
    // test.
    std::string credentialService_ =
        credentialServiceFor(::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::vector<CorvaneConnect::User> users_;
    std::vector<std::string> failures_;
    // Declared last and so destroyed first: the slots append to the two vectors above and must be
    // disconnected before those go.
    std::vector<sevo::ui::ScopedConnection> connections_;
};

TEST_F(CorvaneConnectTest, SignInThroughTheBrowserStoresTheTokenAndIdentifiesTheAccount)
{
    auto model = makeModel();
    EXPECT_FALSE(model->signedIn.value);
    signInThroughBrowser(*model);

    ASSERT_EQ(users_.size(), 1u);
    EXPECT_TRUE(users_.front().loggedIn);
    EXPECT_TRUE(model->signedIn.value);
    EXPECT_EQ(model->user().info.email, "ada@example.com");
    EXPECT_EQ(storedToken(), std::optional<std::string>("RT1"));
    EXPECT_TRUE(failures_.empty());
    // rfind with start position 0 can match only at the beginning, which makes this a prefix
    // check: the page opened is on the fake service.
    EXPECT_EQ(launcher_.opened().front().rfind(service_->server().baseUri(), 0), 0u);
    EXPECT_TRUE(recorder_.waitForCount("Login Clicked", 1));
    // The two events are looked for anywhere in the recording, so their order and other events
    // between them do not matter.
    EXPECT_TRUE(recorder_.waitUntil(
        [](const auto& events)
        {
            bool identify = false;
            bool alias = false;
            for (const auto& event : events)
            {
                identify = identify || event.path == "/v1/identify";
                alias = alias || event.path == "/v1/alias";
            }
            return identify && alias;
        }));

    // A later start on the same credential store signs in by itself.
    users_.clear();
    auto second = makeModel();
    ASSERT_TRUE(pumpUntil([&] { return second->signedIn.value; }));
    // One request exchanged the browser's code, the other came from the second model's silent
    // sign-in.
    EXPECT_EQ(requestsTo("/oauth2/token"), 2u);
}

TEST_F(CorvaneConnectTest, StartWithoutStoredTokenSendsNothingAndStaysSignedOut)
{
    auto model = makeModel();
    // Gives a request wrongly started by construction the chance to show before the checks that
    // nothing happened.
    sevo::test::pumpPending();
    EXPECT_FALSE(model->signedIn.value);
    EXPECT_TRUE(users_.empty());
    EXPECT_TRUE(service_->server().requests().empty());
}

// An entry that exists but holds an empty string must be read as no token, otherwise the model
// would send a pointless refresh request.
TEST_F(CorvaneConnectTest, EmptyStoredTokenCountsAsNone)
{
    storeToken("");
    auto model = makeModel();
    sevo::test::pumpPending();
    EXPECT_TRUE(service_->server().requests().empty());
    EXPECT_FALSE(model->refreshToken().has_value());
}

// A token answer may omit refresh_token, which means the old one stays valid. Overwriting the
// entry with nothing would sign the user out at the next start.
TEST_F(CorvaneConnectTest, AnswerWithoutRefreshTokenKeepsTheStoredOne)
{
    storeToken("R1");
    service_->answerTokens(
        R"({"access_token":"AT2","id_token":"ID2","token_type":"Bearer","expires_in":3600})");
    auto model = makeModel();
    ASSERT_TRUE(pumpUntil([&] { return !users_.empty(); }));
    EXPECT_TRUE(model->signedIn.value);
    EXPECT_EQ(storedToken(), std::optional<std::string>("R1"));
}

// A refused silent sign-in publishes a signed-out user but no failure text, since the user asked
// for nothing. The stored token survives the refusal and is replaced when an interactive sign-in
// brings a new one: R1 becomes RT3.
TEST_F(CorvaneConnectTest, RefusedSilentSignInKeepsTheTokenAndAllowsAnInteractiveOne)
{
    storeToken("R1");
    service_->server().reply(
        "POST", "/oauth2/token",
        Reply{400, "Bad Request", "application/json", R"({"error":"invalid_grant"})", false});
    auto model = makeModel();
    ASSERT_TRUE(pumpUntil([&] { return !users_.empty(); }));
    EXPECT_FALSE(users_.back().loggedIn);
    EXPECT_FALSE(model->signedIn.value);
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(storedToken(), std::optional<std::string>("R1"));

    service_->answerTokens(R"({"access_token":"AT3","refresh_token":"RT3","id_token":"ID3",)"
                          R"("token_type":"Bearer","expires_in":3600})");
    signInThroughBrowser(*model);
    EXPECT_TRUE(model->signedIn.value);
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(storedToken(), std::optional<std::string>("RT3"));
}

// Differs from the silent case in where the old token is: the session never obtained one, so the
// model must leave the stored R1 alone instead of saving the session's empty value.
TEST_F(CorvaneConnectTest, InteractiveAnswerWithoutRefreshTokenKeepsTheStoredOne)
{
    storeToken("R1");
    // The silent sign-in is refused, so the session holds no refresh token of its own.
    service_->server().reply(
        "POST", "/oauth2/token",
        Reply{400, "Bad Request", "application/json", R"({"error":"invalid_grant"})", false});
    auto model = makeModel();
    ASSERT_TRUE(pumpUntil([&] { return !users_.empty(); }));

    service_->answerTokens(
        R"({"access_token":"AT2","id_token":"ID2","token_type":"Bearer","expires_in":3600})");
    signInThroughBrowser(*model);
    EXPECT_TRUE(model->signedIn.value);
    EXPECT_EQ(storedToken(), std::optional<std::string>("R1"));
}

TEST_F(CorvaneConnectTest, ARedirectWithAnotherStateIsRefusedAndTheSignInInProgressCompletes)
{
    LogCapture log;
    auto model = makeModel();
    model->login();
    ASSERT_EQ(launcher_.opened().size(), 1u);
    const std::string url = launcher_.opened().front();
    // Kept to check at the end that the genuine state did not reach the log either.
    const std::string state = FakeAccountService::queryValue(url, "state");

    model->authenticate("zuvodedevuz://loggedin?code=code-forged-5&state=state-forged-5");
    ASSERT_TRUE(pumpUntil([&] { return contains(log, "sign-in redirect refused"); }));
    // The log line may come before other queued work, so the queue is drained before checking that
    // nothing was published.
    sevo::test::pumpPending();
    EXPECT_TRUE(users_.empty()) << "nothing is published for a refused redirect";
    EXPECT_TRUE(failures_.empty()) << "no dialog for a redirect the user did not ask for";

    // The genuine redirect still completes, which shows that the forged one did not use up or
    // discard the pending state.
    model->authenticate(FakeAccountService::redirectFor(url));
    ASSERT_TRUE(pumpUntil([&] { return !users_.empty(); }));
    EXPECT_TRUE(model->signedIn.value);
    EXPECT_TRUE(failures_.empty());
    for (const std::string& secret :
         {state, std::string("state-forged-5"), std::string("code-forged-5"), std::string("code-secret-77")})
        EXPECT_FALSE(contains(log, secret)) << secret;
}

// With a session established, no redirect is expected. The three tried here are a foreign state,
// an error without a state and a broken percent escape; they must leave the session, the stored
// token and the request count as they were.
TEST_F(CorvaneConnectTest, ARedirectNeverEndsASignedInSession)
{
    LogCapture log;
    auto model = makeModel();
    signInThroughBrowser(*model);
    ASSERT_TRUE(model->signedIn.value);
    const std::size_t published = users_.size();
    const std::size_t tokenRequests = requestsTo("/oauth2/token");

    for (const std::string redirect :
         {"zuvodedevuz://loggedin?code=c&state=forged", "zuvodedevuz://loggedin?error=access_denied",
          "zuvodedevuz://loggedin?code=c&state=%zz with blanks"})
        model->authenticate(redirect);
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            std::size_t refused = 0;
            // The search resumes from an offset, which carries over from one call of text() to the
            // next.
            for (auto at = log.text().find("sign-in redirect refused"); at != std::string::npos;
                 at = log.text().find("sign-in redirect refused", at + 1))
                ++refused;
            return refused == 3;
        }));
    sevo::test::pumpPending();
    EXPECT_TRUE(model->signedIn.value);
    EXPECT_TRUE(model->accountClient().isLoggedIn());
    EXPECT_EQ(users_.size(), published);
    EXPECT_TRUE(failures_.empty());
    EXPECT_EQ(requestsTo("/oauth2/token"), tokenRequests);
    EXPECT_EQ(storedToken(), std::optional<std::string>("RT1"));
}

TEST_F(CorvaneConnectTest, LogoutWithTheServiceGoneStillSignsOutLocally)
{
    auto model = makeModel();
    signInThroughBrowser(*model);
    ASSERT_TRUE(model->signedIn.value);
    service_.reset(); // the service stops answering: its port is closed

    const std::size_t before = users_.size();
    model->logout();
    // Checked before events are pumped, so the removal has to happen inside logout itself.
    EXPECT_FALSE(storedToken().has_value()); // removed at once, before any answer
    ASSERT_TRUE(pumpUntil([&] { return users_.size() > before; }));
    EXPECT_FALSE(users_.back().loggedIn);
    EXPECT_FALSE(model->signedIn.value);
    EXPECT_FALSE(model->accountClient().isLoggedIn());

    // No authorised request can leave any more: the backup list fails before sending.
    connect::sevo::SevoBackup backups(model->accountClient());
    std::string error;
    bool done = false;
    backups.list("kestrin-qz", 0, [&](std::exception_ptr failure, auto&&...) {
        error = describe(failure);
        done = true;
    });
    ASSERT_TRUE(pumpUntil([&] { return done; }));
    // With the port closed a sent request would fail too; the word in the error tells the refusal
    // before sending from a connection failure.
    EXPECT_NE(error.find("authenticated"), std::string::npos) << error;
}

// The answer lacks the access token but carries other tokens. The sign-in must fail without
// quoting the answer in the message or the log, and without storing its refresh token.
TEST_F(CorvaneConnectTest, TokenAnswerWithoutAccessTokenLeaksNoTokenText)
{
    LogCapture log;
    service_->answerTokens(
        R"({"refresh_token":"RT-SECRET-9","id_token":"ID-SECRET-9","token_type":"Bearer"})");
    auto model = makeModel();
    launcher_.clear();
    model->login();
    // signInThroughBrowser cannot be used here, as it waits for a published user and this sign-in
    // ends in a failure.
    const std::string redirect = FakeAccountService::redirectFor(launcher_.opened().front());
    model->authenticate(redirect);
    ASSERT_TRUE(pumpUntil([&] { return !failures_.empty(); }));
    EXPECT_FALSE(model->signedIn.value);
    for (const std::string secret : {"RT-SECRET-9", "ID-SECRET-9", "code-secret-77"})
    {
        EXPECT_EQ(failures_.front().find(secret), std::string::npos) << failures_.front();
        EXPECT_FALSE(contains(log, secret)) << secret;
    }
    EXPECT_FALSE(storedToken().has_value());
}

// The redirect has to begin at the first character: leading text, a space or a quote is enough for
// refusal. The log says so without repeating the line, which contains a code.
TEST_F(CorvaneConnectTest, CommandLineNotStartingWithTheRedirectIsRefused)
{
    LogCapture log;
    auto model = makeModel();
    for (const std::string line : {"x zuvodedevuz://loggedin?code=c1", " zuvodedevuz://loggedin?code=c1",
                                   "\"zuvodedevuz://loggedin?code=c1\""})
    {
        model->authenticate(line);
    }
    sevo::test::pumpPending();
    EXPECT_TRUE(service_->server().requests().empty());
    EXPECT_TRUE(users_.empty());
    EXPECT_TRUE(contains(log, "Invalid callback URL, bailing"));
    EXPECT_FALSE(contains(log, "code=c1"));
}

TEST_F(CorvaneConnectTest, LoginWithoutLoginServiceOpensNothingAndSaysWhy)
{
    // Default settings name no login service. The model is built by hand because makeModel takes
    // the fake service's settings.
    CorvaneConnect::Dependencies dependencies{connect::ServiceSettings(), credentialService_, &launcher_};
    CorvaneConnect model(std::move(dependencies));
    std::vector<std::string> failures;
    const sevo::ui::ScopedConnection connection =
        model.authFailed.connect([&](const std::string& text) { failures.push_back(text); });
    model.login();
    EXPECT_TRUE(launcher_.opened().empty());
    // No events are pumped before this, so the failure has to be reported during login.
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_FALSE(failures.front().empty());
}

// What the user reads when the sign-in page cannot be opened: the opener is missing or fails. The
// page's address (which carries the sign-in's state) is not shown.
TEST_F(CorvaneConnectTest, AnOpenerThatCannotStartOrFailsIsToldWithoutTheAddress)
{
    struct Case
    {
        RecordingUrlLauncher::Outcome outcome;
        std::string text;
    };
    const std::vector<Case> cases{
        {RecordingUrlLauncher::Outcome::cannotStart,
         "The Corvane Connect sign-in page could not be opened: this computer has no program for opening web "
         "pages (xdg-open, from the package xdg-utils)."},
        {RecordingUrlLauncher::Outcome::failsOnExit,
         "The Corvane Connect sign-in page could not be opened: the program for opening web pages (xdg-open) "
         "reported a failure. Make sure a web browser is installed and chosen as the default one."},
    };
    // One model serves both cases, so a failed launch must not stop the next login from trying
    // again.
    auto model = makeModel();
    for (const auto& c : cases)
    {
        failures_.clear();
        launcher_.setOutcome(c.outcome);
        model->login();
        // Comparing the whole vector also proves that the text was reported exactly once.
        EXPECT_EQ(failures_, std::vector<std::string>{c.text});
    }
    EXPECT_TRUE(recorder_.waitForCount("Error - Corvane Connect URL Launch", 2));
    EXPECT_TRUE(users_.empty());
}

TEST_F(CorvaneConnectTest, UnstartableBrowserIsReported)
{
    LogCapture log;
    const fs::path empty = fs::temp_directory_path() / ("no-opener-" + std::to_string(::getpid()));
    fs::create_directories(empty);
    // Copied into a string because setenv may invalidate the pointer getenv returned.
    const std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    ::setenv("PATH", empty.c_str(), 1);
    {
        CorvaneConnect::Dependencies dependencies{service_->settings(), credentialService_, nullptr};
        // With no launcher passed and no shared instance set, the model falls back on starting a
        // program, which the empty PATH directory prevents.
        sevo::ui::UrlLauncher::setInstance(nullptr);
        CorvaneConnect model(std::move(dependencies));
        model.login();
    }
    ::setenv("PATH", oldPath.c_str(), 1);
    fs::remove_all(empty);
    EXPECT_TRUE(recorder_.waitForCount("Error - Corvane Connect URL Launch", 1));
    EXPECT_TRUE(contains(log, "may not have not worked"));
}

// The model is destroyed while its token request is unanswered. The late answer carries RT9, yet
// it must neither publish a user nor replace the stored R1.
TEST_F(CorvaneConnectTest, ModelGoneBeforeTheAnswerRunsNothing)
{
    storeToken("R1");
    // The final true makes the service hold the answer until releaseHeld, so the request is
    // certain to be pending when the model goes.
    service_->server().reply("POST", "/oauth2/token", Reply{200, "OK", "application/json", "", true});
    {
        auto model = makeModel();
        ASSERT_TRUE(pumpUntil([&] { return requestsTo("/oauth2/token") == 1; }));
    }
    service_->server().releaseHeld(Reply{200, "OK", "application/json",
                                        R"({"access_token":"A","refresh_token":"RT9","token_type":"Bearer",)"
                                        R"("expires_in":3600})",
                                        false});
    sevo::test::pumpPending();
    EXPECT_TRUE(users_.empty());
    EXPECT_EQ(storedToken(), std::optional<std::string>("R1"));
}

// Matching is case-sensitive, and a name that is not recognised gives the same value as PROD: "qa"
// yields 2, not 0.
TEST(EnvironmentFromNameTest, ExactNamesOnly)
{
    EXPECT_EQ(sevo::ui::environmentFromName("QA"), 0);
    EXPECT_EQ(sevo::ui::environmentFromName("ACTIVE"), 1);
    EXPECT_EQ(sevo::ui::environmentFromName("PROD"), 2);
    EXPECT_EQ(sevo::ui::environmentFromName("qa"), 2);
    EXPECT_EQ(sevo::ui::environmentFromName(""), 2);
}

} // namespace
} // namespace kvex::test
