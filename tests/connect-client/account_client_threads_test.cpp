/*
 * Drives an AccountClient against a local account service and checks both what the client reports
 * and which requests the service recorded. A sign-in starts with loginUri(), whose state and code
 * challenge belong to one attempt, and continues when the matching redirect reaches
 * handleCallback(). The client then exchanges the code for tokens, fetches the user info and
 * validates the ID token, in that order. Two parameterised suites cover redirects refused before
 * any request and sign-ins that fail at a later step.
 */
#include "connect-client/connect/AccountClient.h"
#include "connect-client/connect/RandomText.h"

#include "common/LogCapture.h"
#include "support/FakeAccountService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

namespace
{
using kvex::connect::AccountClient;
using kvex::connect::ServiceSettings;
using kvex::test::FakeAccountService;
using kvex::test::RecordedRequest;
using kvex::test::Reply;

// Expected in the login URL and in the token request bodies. The fixture does not pass this
// constant to the client, so it has to change together with the id the client sends.
const std::string clientId = "t9mbq3zxyk5wnh8fs0ecvu2dpr";

class AccountClientTest : public testing::Test
{
protected:
    AccountClientTest()
        : client_(FakeAccountService::environment, FakeAccountService::redirectUri, service_.settings())
    {
    }

    std::vector<RecordedRequest> requests() { return service_.server().requests(); }

    // Gives method and path in the order of recording, such as "GET /logout". Tests compare the
    // whole list, so an extra, missing or reordered request fails them.
    std::vector<std::string> targets()
    {
        std::vector<std::string> result;
        for (const auto& r : requests())
        {
            result.push_back(r.method + " " + r.path);
        }
        return result;
    }

    // Hands the URL to the client and waits for the callback's outcome. The outcome also says
    // whether the callback ran before handleCallback() returned, which separates immediate
    // refusals from answers that needed the network.
    FakeAccountService::Outcome redirect(const std::string& url)
    {
        return FakeAccountService::await([&](auto callback) { client_.handleCallback(url, callback); });
    }

    // The service must be declared before the client: the client's initialiser reads its settings,
    // and members are destroyed in reverse order, so the service outlives the client that talks to
    // it.
    FakeAccountService service_;
    AccountClient client_;
};

TEST_F(AccountClientTest, LoginUriHasItsParametersInOrderWithAFreshAlphanumericState)
{
    const std::string url = client_.loginUri();
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    ASSERT_EQ(url.rfind(service_.server().baseUri() + "/login?", 0), 0u) << url;
    const std::string query = url.substr(url.find('?') + 1);
    std::vector<std::string> names;
    // Collects the parameter names in order. For "a=1&b=2" the first pass ends at 3, takes "a" and
    // goes on at 4. At the last parameter find() returns npos, which min() turns into the query's
    // length, and the next start lies past the end and stops the loop.
    for (size_t start = 0; start < query.size();)
    {
        const size_t end = std::min(query.find('&', start), query.size());
        names.push_back(query.substr(start, query.find('=', start) - start));
        start = end + 1;
    }
    EXPECT_EQ(names, (std::vector<std::string>{"response_type", "client_id", "redirect_uri", "state",
                                               "code_challenge", "code_challenge_method"}));
    EXPECT_EQ(FakeAccountService::queryValue(url, "response_type"), "code");
    EXPECT_EQ(FakeAccountService::queryValue(url, "client_id"), clientId);
    // The value is compared in its percent-encoded form, so this also checks that ':' and '/' are
    // escaped in the URL.
    EXPECT_EQ(FakeAccountService::queryValue(url, "redirect_uri"), "zuvodedevuz%3A%2F%2Floggedin");
    EXPECT_EQ(FakeAccountService::queryValue(url, "code_challenge_method"), "S256");
    EXPECT_EQ(query.find("scope"), std::string::npos);

    const std::string state = FakeAccountService::queryValue(url, "state");
    EXPECT_EQ(state.size(), 32u);
    EXPECT_TRUE(std::all_of(state.begin(), state.end(), [](unsigned char c) { return std::isalnum(c); }));
    // A second call must produce a different state, because the state ties a redirect to one
    // particular attempt.
    EXPECT_NE(FakeAccountService::queryValue(client_.loginUri(), "state"), state);
    // Building the URL contacts nobody; the first request is sent after the redirect.
    EXPECT_TRUE(requests().empty());
}

TEST_F(AccountClientTest, CodeExchangeThenUserInfoThenValidationCompleteTheSignIn)
{
    const std::string url = client_.loginUri();
    const auto outcome = redirect(FakeAccountService::redirectFor(url));
    ASSERT_EQ(outcome.error, "");
    // The callback comes only after handleCallback() has returned, unlike the refusals tested
    // further down.
    EXPECT_FALSE(outcome.calledBeforeReturn);
    EXPECT_EQ(outcome.info.username, "acct/42?#");
    EXPECT_EQ(outcome.info.email, "ada@example.com");
    EXPECT_TRUE(outcome.info.emailVerified);
    EXPECT_EQ(outcome.refreshToken, "RT1");
    EXPECT_TRUE(client_.isLoggedIn());
    ASSERT_TRUE(client_.userInfo());
    EXPECT_EQ(client_.userInfo()->username, "acct/42?#");

    EXPECT_EQ(targets(), (std::vector<std::string>{"POST /oauth2/token", "GET /oauth2/userInfo",
                                                   "GET /tokens/validate"}));
    const auto sent = requests();
    const RecordedRequest& token = sent[0];
    // The form body has the syntax of a query, so a leading '?' lets queryValue() read it. The
    // verifier differs on each run, so it is taken from the request and then placed in the
    // expected body.
    const std::string verifier = FakeAccountService::queryValue("?" + token.body, "code_verifier");
    EXPECT_EQ(token.body,
              "grant_type=authorization_code&code=code-secret-77&redirect_uri=zuvodedevuz%3A%2F%2Floggedin"
              "&client_id=" +
                  clientId + "&client_secret=&code_verifier=" + verifier);
    // PKCE requires a verifier of at least 43 characters. Hashing it again must give the challenge
    // sent in the login URL, which proves that both belong to the same attempt.
    EXPECT_GE(verifier.size(), 43u);
    EXPECT_EQ(kvex::connect::pkceChallenge(verifier), FakeAccountService::queryValue(url, "code_challenge"));
    // The token request names the client in its body and carries no Authorization header. The
    // later two differ in their token: user info is asked for with the access token, validation
    // with the ID token.
    EXPECT_EQ(token.header("Authorization"), std::nullopt);
    EXPECT_EQ(token.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer AT1");
    EXPECT_EQ(sent[2].header("Authorization"), "Bearer ID1");
}

const std::string mismatchedState =
    "redirected URI parameter 'state' does not match the sign-in in progress.";

// One redirect the client must refuse. The redirect is a function because it often needs the state
// of a login URL, and that exists only once the running test has its own client.
struct RefusedRedirectCase
{
    // Also becomes the last part of the test's name, so it must be unique within the suite and
    // made of letters, digits or underscores.
    const char* name;
    // Builds the redirect from the last login URL (empty when none was asked for).
    std::function<std::string(AccountClient&)> redirect;
    // Compared as a prefix, so a case may give just the beginning of a long message.
    std::string error;
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in
// reports instead of the raw bytes of the struct.
void PrintTo(const RefusedRedirectCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedRedirectTest : public AccountClientTest, public testing::WithParamInterface<RefusedRedirectCase>
{
};

// Whatever the reason for the refusal, the code must not be exchanged: no request is recorded, no
// refresh token is handed out and the client stays signed out.
TEST_P(RefusedRedirectTest, FailsWithoutAnyRequest)
{
    const auto outcome = redirect(GetParam().redirect(client_));
    EXPECT_EQ(outcome.error.rfind(GetParam().error, 0), 0u) << outcome.error;
    EXPECT_EQ(outcome.refreshToken, "");
    EXPECT_TRUE(requests().empty());
    EXPECT_FALSE(client_.isLoggedIn());
}

// Starts a sign-in and answers it with its own valid state plus the given parameters. The redirect
// therefore passes the state check, and the refusal must come from the extra parameters.
std::string withState(AccountClient& client, const std::string& extra)
{
    return FakeAccountService::redirectFor(client.loginUri(), extra);
}

// The first two cases have no sign-in in progress, the next four fail on the state, and the rest
// carry a valid state with refused or missing parameters. The client gives each group its own
// messages, so a change in the order of its checks shows up here.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedRedirectTest,
    testing::Values(
        RefusedRedirectCase{"noSignInInProgress",
                            [](AccountClient&)
                            { return std::string("zuvodedevuz://loggedin?code=c&state=abc"); },
                            "redirected URI arrived while no sign-in is in progress."},
        RefusedRedirectCase{"emptyStatesMatchNothing",
                            [](AccountClient&)
                            { return std::string("zuvodedevuz://loggedin?code=c&state="); },
                            "redirected URI arrived while no sign-in is in progress."},
        RefusedRedirectCase{"missingState",
                            [](AccountClient& c)
                            {
                                // Called for its effect alone: it puts a sign-in in progress, so
                                // the missing state is reported and not the missing sign-in.
                                c.loginUri();
                                return std::string("zuvodedevuz://loggedin?code=c");
                            },
                            "parameter 'state' missing from redirected URI."},
        RefusedRedirectCase{"emptyState",
                            [](AccountClient& c)
                            {
                                c.loginUri();
                                return std::string("zuvodedevuz://loggedin?code=c&state=");
                            },
                            mismatchedState},
        RefusedRedirectCase{"stateOfAnEarlierUrl",
                            [](AccountClient& c)
                            {
                                // The second call replaces the state of the first, so only the
                                // newest login URL can be completed.
                                const std::string first = c.loginUri();
                                c.loginUri();
                                return FakeAccountService::redirectFor(first, "code=c");
                            },
                            mismatchedState},
        RefusedRedirectCase{"stateDifferingInCase",
                            [](AccountClient& c)
                            {
                                // Flipping turns a state such as "aB3" into "Ab3". It must not
                                // match, because the comparison is case-sensitive.
                                std::string state = FakeAccountService::queryValue(c.loginUri(), "state");
                                // Only the case differs: every letter of the 32 flipped.
                                std::transform(state.begin(), state.end(), state.begin(),
                                               [](unsigned char ch) {
                                                   return static_cast<char>(std::isupper(ch)
                                                                                ? std::tolower(ch)
                                                                                : std::toupper(ch));
                                               });
                                return "zuvodedevuz://loggedin?code=c&state=" + state;
                            },
                            mismatchedState},
        RefusedRedirectCase{
            "accessDenied", [](AccountClient& c) { return withState(c, "error=access_denied"); },
            "The login process could not be completed.\n\naccess_denied\n\nPlease try again or "
            "contact Corvane Support if you continue to have trouble."},
        RefusedRedirectCase{"errorBesideACode",
                            [](AccountClient& c) { return withState(c, "code=c&error=server_error"); },
                            "The login process could not be completed.\n\nserver_error\n\n"},
        RefusedRedirectCase{
            "describedError",
            [](AccountClient& c)
            { return withState(c, "error=invalid_request&error_description=Bad+thing%21"); },
            "The login process could not be completed.\n\nBad thing! (invalid_request)\n\nPlease"},
        RefusedRedirectCase{
            "existingAccount",
            [](AccountClient& c)
            { return withState(c, "error_description=PreSignUp+failed+with+error+UserExists."); },
            "Incorrect Login Method\n\nIt looks like you\xE2\x80\x99ve already created a Corvane "
            "Connect account using an alternate login method.\n\nPlease try again using the same "
            "login method that you created your account with."},
        RefusedRedirectCase{"implicitGrant",
                            [](AccountClient& c) { return withState(c, "access_token=AT9"); },
                            "redirected URI parameter 'access_token' is refused"},
        RefusedRedirectCase{"neitherCodeNorToken", [](AccountClient& c) { return withState(c, "other=1"); },
                            "either 'code' or 'access_token' parameter must be in the redirected URI."}),
    [](const testing::TestParamInfo<RefusedRedirectCase>& info) { return info.param.name; });

// The state is checked before the error parameters are looked at, so a redirect from elsewhere
// cannot choose the message shown to the user. The message also repeats neither the received state
// nor the expected one.
TEST_F(AccountClientTest, ErrorParametersOfAForeignStateAreNotShown)
{
    const std::string state = FakeAccountService::queryValue(client_.loginUri(), "state");
    const auto outcome = redirect("zuvodedevuz://loggedin?error=access_denied&state=forged");
    EXPECT_EQ(outcome.error, mismatchedState);
    EXPECT_TRUE(outcome.calledBeforeReturn);
    EXPECT_EQ(outcome.error.find("forged"), std::string::npos);
    EXPECT_EQ(outcome.error.find(state), std::string::npos);
}

TEST_F(AccountClientTest, ARefusedRedirectLeavesTheSignedInSessionAndTheSignInInProgress)
{
    ASSERT_EQ(redirect(FakeAccountService::redirectFor(client_.loginUri())).error, "");
    ASSERT_TRUE(client_.isLoggedIn());
    // A second sign-in is begun while the user is still signed in, so the loop can check that a
    // refused redirect harms neither the session nor the pending attempt.
    const std::string pending = client_.loginUri();
    for (const std::string& refused :
         {std::string("zuvodedevuz://loggedin?code=evil&state=forged"),
          std::string("zuvodedevuz://loggedin?code=evil"), std::string("not a uri with spaces")})
    {
        EXPECT_NE(redirect(refused).error, "") << refused;
        EXPECT_TRUE(client_.isLoggedIn()) << refused;
    }
    // The pending URL still works after three refusals, which shows that they did not use up its
    // state.
    EXPECT_EQ(redirect(FakeAccountService::redirectFor(pending)).error, "");
    EXPECT_TRUE(client_.isLoggedIn());

    // Nor does a sign-in of the signed-in user that the login service refuses.
    EXPECT_NE(redirect(withState(client_, "error=access_denied")).error, "");
    EXPECT_TRUE(client_.isLoggedIn());
}

TEST_F(AccountClientTest, ARedirectIsUsedOnceAndAForgedOneLeavesTheRealSignInPossible)
{
    const std::string url = client_.loginUri();
    EXPECT_NE(redirect("zuvodedevuz://loggedin?code=evil&state=forged").error, "");
    const std::string real = FakeAccountService::redirectFor(url);
    // A redirect with the right state ends the attempt. The same redirect sent again finds no
    // sign-in in progress, while the forged one before it had left the attempt open.
    ASSERT_EQ(redirect(real).error, "");
    EXPECT_EQ(redirect(real).error, "redirected URI arrived while no sign-in is in progress.");
    const auto sent = targets();
    // Calling front() on an empty vector is undefined, so the test stops here if nothing was sent.
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.front(), "POST /oauth2/token");
    // One token request in total shows that neither the forged redirect nor the repeated one led
    // to an exchange.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "POST /oauth2/token"), 1);
}

TEST_F(AccountClientTest, MalformedUrlFailsAtOnceOnTheCallersThread)
{
    // In the second URL the byte C3 opens a two-byte UTF-8 sequence, but 28 is no continuation
    // byte, so the text is not valid UTF-8.
    for (const std::string& url :
         {std::string("not a uri with spaces"), std::string("zuvodedevuz://loggedin?\xC3\x28")})
    {
        const auto outcome = redirect(url);
        EXPECT_NE(outcome.error, "") << url;
        EXPECT_TRUE(outcome.calledBeforeReturn) << url;
    }
    client_.loginUri();
    // The state is valid here, so the bad part is the escape "%zz", whose letters are not hex
    // digits. It must end in an error through the callback, before the call returns.
    const auto outcome = redirect(withState(client_, "error=x&error_description=bad%zzescape"));
    EXPECT_NE(outcome.error, "");
    EXPECT_TRUE(outcome.calledBeforeReturn);
}

TEST_F(AccountClientTest, SilentSignInSendsTheRefreshGrantAndKeepsTheGivenRefreshToken)
{
    // The answer holds no refresh token, so the outcome must return the RT0 that was passed in.
    // The lifetime is given as a string, which the client has to accept like a number.
    service_.answerTokens(R"({"access_token":"AT2","id_token":"ID2","expires_in":"3600"})");
    const auto outcome = FakeAccountService::await([&](auto callback) { client_.refresh("RT0", callback); });
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.refreshToken, "RT0");
    EXPECT_EQ(outcome.info.username, "acct/42?#");
    const auto sent = requests();
    // The bodies and headers below are read by index, so exactly three requests must be there
    // first.
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].body,
              "grant_type=refresh_token&refresh_token=RT0&client_id=" + clientId + "&client_secret=");
    EXPECT_EQ(sent[0].header("Authorization"), std::nullopt);
    EXPECT_EQ(sent[1].header("Authorization"), "Bearer AT2");
    EXPECT_EQ(sent[2].header("Authorization"), "Bearer ID2");
    ASSERT_TRUE(client_.session().refreshTime());
}

TEST_F(AccountClientTest, RefreshRefusalsComeAtOnce)
{
    // Both refusals are made before anything is sent. An empty token is refused in any case, while
    // the second refusal needs the session that signIn() sets up, and that session must survive
    // it.
    auto outcome = FakeAccountService::await([&](auto callback) { client_.refresh("", callback); });
    EXPECT_EQ(outcome.error, "corvane-connect AuthState::startRefreshToken refreshToken is length 0");
    EXPECT_TRUE(outcome.calledBeforeReturn);

    service_.signIn(client_);
    outcome = FakeAccountService::await([&](auto callback) { client_.refresh("RT0", callback); });
    EXPECT_EQ(outcome.error, "corvane-connect AuthState::startRefreshToken session already in progress");
    EXPECT_TRUE(outcome.calledBeforeReturn);
    EXPECT_TRUE(client_.isLoggedIn());
}

TEST_F(AccountClientTest, FailedSilentSignInKeepsTheSessionInProgress)
{
    // The service rejects the refresh token. The client reports the missing access token together
    // with the body, not the status 400.
    service_.server().reply(
        "POST", "/oauth2/token",
        Reply{400, "Bad Request", "application/json", R"({"error":"invalid_grant"})", false});
    auto outcome = FakeAccountService::await([&](auto callback) { client_.refresh("RT0", callback); });
    EXPECT_EQ(outcome.error, R"(response json contains no 'access_token': {"error":"invalid_grant"})");
    EXPECT_FALSE(client_.session().isAuthenticated());
    // The failed attempt leaves RT0 stored without being authenticated, and that alone makes the
    // next refresh() count as a session in progress. A caller cannot simply call refresh() again.
    EXPECT_EQ(client_.session().refreshToken(), "RT0");
    outcome = FakeAccountService::await([&](auto callback) { client_.refresh("RT0", callback); });
    EXPECT_EQ(outcome.error, "corvane-connect AuthState::startRefreshToken session already in progress");
}

TEST_F(AccountClientTest, DueAccessTokenIsRefreshedBeforeTheNextRequestKeepingTokensTheAnswerOmits)
{
    // A lifetime of 1 s puts the refresh time at the token time itself: due at once.
    service_.server().on(
        "POST", "/oauth2/token",
        [](const RecordedRequest& request)
        {
            // The handler tells the two token requests apart by their grant type. The code
            // exchange gets AT1, which is due at once, and the refresh that follows gets AT2 with
            // a lifetime of 3600 s.
            if (request.body.rfind("grant_type=authorization_code", 0) == 0)
            {
                return Reply{
                    200, "OK", "application/json",
                    R"({"access_token":"AT1","refresh_token":"RT1","id_token":"ID1","expires_in":1})", false};
            }
            return Reply{200, "OK", "application/json",
                         R"({"access_token":"AT2","token_type":"bearer","expires_in":3600})", false};
        });
    const auto outcome = service_.signIn(client_);
    EXPECT_EQ(outcome.refreshToken, "RT1");
    EXPECT_EQ(outcome.info.username, "acct/42?#");

    const auto sent = requests();
    // The refresh comes between the code exchange and the user info request, because the client
    // checks the access token before using it.
    ASSERT_EQ(targets(), (std::vector<std::string>{"POST /oauth2/token", "POST /oauth2/token",
                                                   "GET /oauth2/userInfo", "GET /tokens/validate"}));
    EXPECT_EQ(sent[1].body,
              "grant_type=refresh_token&refresh_token=RT1&client_id=" + clientId + "&client_secret=");
    EXPECT_EQ(sent[1].header("Authorization"), std::nullopt);
    // User info already uses the new AT2. The refresh answer had no ID token and no refresh token,
    // so validation still uses ID1 and the session keeps RT1.
    EXPECT_EQ(sent[2].header("Authorization"), "Bearer AT2");
    EXPECT_EQ(sent[3].header("Authorization"), "Bearer ID1");
    EXPECT_EQ(client_.session().refreshToken(), "RT1");
    EXPECT_FALSE(client_.session().needsRefresh());
}

TEST_F(AccountClientTest, FailedDueRefreshFailsTheRequestWithItsMessage)
{
    service_.server().on(
        "POST", "/oauth2/token",
        [](const RecordedRequest& request)
        {
            // The exchange succeeds with a token that is due at once, and every other token
            // request is refused, so the failure falls on the refresh made before user info.
            if (request.body.rfind("grant_type=authorization_code", 0) == 0)
            {
                return Reply{
                    200, "OK", "application/json",
                    R"({"access_token":"AT1","refresh_token":"RT1","id_token":"ID1","expires_in":1})", false};
            }
            return Reply{400, "Bad Request", "application/json", R"({"error":"invalid_grant"})", false};
        });
    const std::string url = client_.loginUri();
    const auto outcome = redirect(FakeAccountService::redirectFor(url));
    EXPECT_EQ(outcome.error, R"(response json contains no 'access_token': {"error":"invalid_grant"})");
    // User info is never requested: the failed refresh stops the sign-in, and its message becomes
    // the error of the whole attempt.
    EXPECT_EQ(targets(), (std::vector<std::string>{"POST /oauth2/token", "POST /oauth2/token"}));
    EXPECT_FALSE(client_.isLoggedIn());
}

// One way for the service to break a sign-in. The arrange function changes the service's answers
// before the sign-in starts.
struct SignInFailureCase
{
    const char* name;
    std::function<void(FakeAccountService&)> arrange;
    std::string error;
    // The requests expected up to the failure, which show the step where the sign-in stopped and
    // that nothing was sent after it.
    std::vector<std::string> targets;
};

// Lets GoogleTest print the case by its name.
void PrintTo(const SignInFailureCase& c, std::ostream* os)
{
    *os << c.name;
}

class SignInFailureTest : public AccountClientTest, public testing::WithParamInterface<SignInFailureCase>
{
};

TEST_P(SignInFailureTest, ReportsTheErrorAndLeavesNoUserInfo)
{
    GetParam().arrange(service_);
    // User info is stored beforehand, so finding none afterwards proves that the failed sign-in
    // cleared it and not merely that none was ever set.
    client_.cacheUserInfo(kvex::connect::UserInfo{});
    const auto outcome = redirect(FakeAccountService::redirectFor(client_.loginUri()));
    // The message is compared in full here, unlike the prefix match for refused redirects.
    EXPECT_EQ(outcome.error, GetParam().error);
    EXPECT_EQ(outcome.info.username, "");
    EXPECT_EQ(outcome.refreshToken, "");
    EXPECT_FALSE(client_.userInfo().has_value());
    EXPECT_FALSE(client_.isLoggedIn());
    EXPECT_EQ(targets(), GetParam().targets);
}

// The cases cover failures of user info, of validation and of the token answer, each visible in
// its list of targets. Without an ID token the client still fetches user info and fails when
// validation would need the token.
INSTANTIATE_TEST_SUITE_P(
    Cases, SignInFailureTest,
    testing::Values(
        SignInFailureCase{"userInfoCreated",
                          [](FakeAccountService& s) {
                              // The status 201 is a success in HTTP, but the client takes it as a
                              // failure here.
                              s.server().reply("GET", "/oauth2/userInfo",
                                               Reply{201, "Created", "application/json", "{}", false});
                          },
                          "Failed to retrieve user info!",
                          {"POST /oauth2/token", "GET /oauth2/userInfo"}},
        SignInFailureCase{"userInfoNotJson",
                          [](FakeAccountService& s) {
                              s.server().reply("GET", "/oauth2/userInfo",
                                               Reply{200, "OK", "text/html", "<html></html>", false});
                          },
                          "Incorrect Content-Type: must be textual to extract_string, JSON to extract_json.",
                          {"POST /oauth2/token", "GET /oauth2/userInfo"}},
        SignInFailureCase{
            "validationRefused",
            [](FakeAccountService& s) {
                s.server().reply("GET", "/tokens/validate", Reply{403, "Forbidden", "", "", false});
            },
            "Error fetching CCID",
            {"POST /oauth2/token", "GET /oauth2/userInfo", "GET /tokens/validate"}},
        SignInFailureCase{"validatedIdNotAString",
                          [](FakeAccountService& s)
                          {
                              // The id is the number 42 where a string is needed. The answer is
                              // labelled text/plain and still gets as far as the check of that
                              // field, so the content type of the validation answer does not stop
                              // it.
                              s.server().reply(
                                  "GET", "/tokens/validate",
                                  Reply{200, "OK", "text/plain", R"({"data":{"id":42}})", false});
                          },
                          "/data/id field could not be located in validation response",
                          {"POST /oauth2/token", "GET /oauth2/userInfo", "GET /tokens/validate"}},
        SignInFailureCase{"noIdToken",
                          [](FakeAccountService& s)
                          { s.answerTokens(R"({"access_token":"AT1","expires_in":60})"); },
                          "corvane-connect: AuthState: no ID token available!",
                          {"POST /oauth2/token", "GET /oauth2/userInfo"}},
        SignInFailureCase{"errorAnswer",
                          [](FakeAccountService& s)
                          {
                              s.server().reply("POST", "/oauth2/token",
                                               Reply{400, "Bad Request", "application/json",
                                                     R"({"error":"invalid_grant"})", false});
                          },
                          R"(response json contains no 'access_token': {"error":"invalid_grant"})",
                          {"POST /oauth2/token"}},
        SignInFailureCase{"notBearer",
                          [](FakeAccountService& s)
                          {
                              // The message quotes the answer to help with diagnosis, but the
                              // values of both tokens are replaced by "<redacted>", while the
                              // harmless token type stays readable.
                              s.answerTokens(R"({"access_token":"AT-secret","refresh_token":"RT-secret",)"
                                             R"("token_type":"mac"})");
                          },
                          R"(only 'token_type=bearer' access tokens are currently supported: )"
                          R"({"access_token":"<redacted>","refresh_token":"<redacted>","token_type":"mac"})",
                          {"POST /oauth2/token"}}),
    [](const testing::TestParamInfo<SignInFailureCase>& info) { return info.param.name; });

TEST_F(AccountClientTest, LogoutEndsTheSessionWhateverTheAnswerStatus)
{
    // Logging out without a session is refused inside the call, which the flag records.
    bool early = false;
    EXPECT_EQ(FakeAccountService::awaitError([&](auto callback) { client_.logout(callback); }, &early),
              "corvane-connect: AuthState: must be authenticated before you can create a client!");
    EXPECT_TRUE(early);

    service_.signIn(client_);
    // Even a 500 from the service ends the local session: the callback reports no error, and
    // tokens and user info are gone.
    service_.server().reply("GET", "/logout", Reply{500, "Internal Server Error", "", "", false});
    EXPECT_EQ(FakeAccountService::awaitError([&](auto callback) { client_.logout(callback); }), "");
    EXPECT_FALSE(client_.session().isAuthenticated());
    EXPECT_FALSE(client_.userInfo().has_value());
    EXPECT_EQ(client_.session().refreshToken(), std::nullopt);
    // The request carried the access token although the session is empty by now, so the token must
    // be read before the session is cleared.
    EXPECT_EQ(requests().back().header("Authorization"), "Bearer AT1");
    // A new silent sign-in may start again.
    EXPECT_EQ(FakeAccountService::await([&](auto callback) { client_.refresh("RT1", callback); }).error, "");
}

TEST_F(AccountClientTest, StateAccessorsBeforeAndAfterSignIn)
{
    EXPECT_FALSE(client_.session().isAuthenticated());
    EXPECT_FALSE(client_.isLoggedIn());
    EXPECT_EQ(client_.session().refreshTime(), std::nullopt);
    // Without a token there is no refresh time, and that counts as not due.
    EXPECT_FALSE(client_.session().needsRefresh());
    EXPECT_EQ(client_.environment(), 2);
    service_.signIn(client_);
    EXPECT_TRUE(client_.session().isAuthenticated());
    EXPECT_EQ(client_.session().refreshToken(), "RT1");
}

TEST_F(AccountClientTest, NotLoggedInUntilUserInfoAndValidationHaveArrived)
{
    // The final true makes the service hold this answer back until releaseHeld(), which freezes
    // the sign-in between the token exchange and the user info.
    service_.server().reply("GET", "/oauth2/userInfo", Reply{200, "OK", "application/json", "{}", true});
    // The promise is shared with the callback, so it stays alive if a failed assertion leaves this
    // test before the callback has run.
    auto result = std::make_shared<std::promise<std::string>>();
    client_.handleCallback(FakeAccountService::redirectFor(client_.loginUri()),
                           [result](std::exception_ptr e, kvex::connect::UserInfo, std::string)
                           { result->set_value(kvex::test::describe(e)); });
    // Waits until the user info request has reached the service. Without this the state could be
    // read before the tokens had arrived.
    ASSERT_TRUE(service_.server().waitForHeld(1));
    // With tokens stored the session is authenticated, but isLoggedIn() stays false until user
    // info and validation are complete.
    EXPECT_TRUE(client_.session().isAuthenticated());
    EXPECT_FALSE(client_.isLoggedIn());
    service_.server().releaseHeld(Reply{200, "OK", "application/json", R"({"username":"x"})", false});
    auto answered = result->get_future();
    // The limit keeps a lost callback from blocking the run, since get() alone would wait forever.
    ASSERT_EQ(answered.wait_for(std::chrono::seconds(30)), std::future_status::ready);
    EXPECT_EQ(answered.get(), "");
    EXPECT_TRUE(client_.isLoggedIn());
}

TEST_F(AccountClientTest, NoTokenCodeOrStateReachesTheLog)
{
    // The capture starts before the first call on the client and takes every level, so trace
    // messages are searched as well.
    const kvex::test::LogCapture log{"%l %v"};
    const std::string url = client_.loginUri();
    service_.signIn(client_);
    const std::string text = log.text();
    const std::vector<std::string> secrets{"AT1", "RT1", "ID1", "code-secret-77",
                                           FakeAccountService::queryValue(url, "state")};
    // Each value is searched for as a substring, so it would be found inside a longer logged URL,
    // header or body too.
    for (const std::string& secret : secrets)
    {
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
    }
    // Proves that the client logged something during the capture. With an empty log the searches
    // above would pass without showing anything.
    EXPECT_NE(text.find("zuvodedevuz://loggedin"), std::string::npos);
}

// Environment 3 is refused both by the constructor and by the free function, with different
// messages. The try blocks give access to those texts, and FAIL() ends the test if nothing is
// thrown.
TEST(AccountClientSetupTest, EnvironmentsOutsideTheThreeAreRefused)
{
    const ServiceSettings settings;
    try
    {
        AccountClient client(3, "zuvodedevuz://loggedin", settings);
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "corvane-connect: make_environment: cognito_base_uri: invalid environment");
    }
    try
    {
        kvex::connect::sevoApiBaseUri(3, settings);
        FAIL();
    }
    catch (const std::logic_error& e)
    {
        EXPECT_STREQ(e.what(), "Unknown environment type!");
    }
}

// With default settings there is no login service to address. loginUri() has no callback and
// throws, while refresh() passes the error to its callback before it returns.
TEST(AccountClientSetupTest, UnconfiguredLoginServiceIsReportedAndNothingIsSent)
{
    AccountClient client(0, "zuvodedevuz://loggedin", ServiceSettings());
    EXPECT_THROW(client.loginUri(), std::runtime_error);
    const auto outcome = FakeAccountService::await([&](auto callback) { client.refresh("RT", callback); });
    EXPECT_EQ(outcome.error, "corvane-connect: no login service address is configured");
    EXPECT_TRUE(outcome.calledBeforeReturn);
}

} // namespace
