/*
 * Pins down how a token answer is read, what the error texts reveal, how form values are encoded
 * and when a refresh falls due, along with the random text and PKCE helpers. The token tests parse
 * JSON text, pass it to parseTokenResponse and check either the token or the exact exception text.
 * Refusals and lifetimes are driven by tables whose case names become test names. Refresh times
 * are counted in ticks, 10,000,000 to the second, and are clamped at the 64-bit limits.
 */
#include "connect-client/connect/AuthState.h"
#include "connect-client/connect/RandomText.h"
#include "connect-client/connect/TokenRequest.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace
{
using namespace kvex::connect;
using web::http::oauth2::experimental::oauth2_exception;

TEST(TokenResponseTest, TakesTheTokenAndItsOptionalMembers)
{
    // The upper-case "BEARER" shows that the token type is accepted without regard to case.
    const auto token = parseTokenResponse(web::json::value::parse(
        R"({"access_token":"A","refresh_token":"R","token_type":"BEARER","expires_in":60,"scope":"s"})"));
    EXPECT_EQ(token.access_token(), "A");
    EXPECT_EQ(token.refresh_token(), "R");
    EXPECT_EQ(token.expires_in(), 60);
    EXPECT_EQ(token.scope(), "s");

    // A refresh_token that is not a string reads as absent instead of failing the answer. A
    // missing expires_in gives -1, the value for which computeRefreshTime returns nothing.
    const auto minimal =
        parseTokenResponse(web::json::value::parse(R"({"access_token":"A","refresh_token":7})"));
    EXPECT_EQ(minimal.refresh_token(), "");
    EXPECT_EQ(minimal.expires_in(), -1);
    EXPECT_EQ(minimal.token_type(), "bearer");
    // A lifetime sent as a quoted number is accepted too.
    EXPECT_EQ(
        parseTokenResponse(web::json::value::parse(R"({"access_token":"A","expires_in":"42"})")).expires_in(),
        42);
}

struct RefusedTokenCase
{
    const char* name;
    std::string json;
    std::string error;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// RefusedTokenCase. It prints just the name in place of the whole parameter.
void PrintTo(const RefusedTokenCase& c, std::ostream* os)
{
    *os << c.name;
}

class RefusedTokenTest : public testing::TestWithParam<RefusedTokenCase>
{
};

TEST_P(RefusedTokenTest, ErrorTextCarriesNoToken)
{
    try
    {
        parseTokenResponse(web::json::value::parse(GetParam().json));
        FAIL() << "accepted";
    }
    catch (const oauth2_exception& e)
    {
        // The exact comparison fixes the wording and which members are redacted. The token strings
        // in the table contain "secret", so the second check still catches a leak if an expected
        // text is edited wrongly.
        EXPECT_EQ(std::string(e.what()), GetParam().error);
        EXPECT_EQ(std::string(e.what()).find("secret"), std::string::npos);
    }
}

// Values of token members are replaced whatever their type, even the number 5, while error,
// token_type and expires_in stay readable for diagnosis. The lambda turns the names into test
// names, so they must be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, RefusedTokenTest,
    testing::Values(
        RefusedTokenCase{"errorAnswer", R"({"error":"invalid_grant"})",
                         R"(response json contains no 'access_token': {"error":"invalid_grant"})"},
        RefusedTokenCase{"accessTokenNotText", R"({"access_token":5,"id_token":"secret-id"})",
                         R"(response json contains no 'access_token': {"access_token":"<redacted>",)"
                         R"("id_token":"<redacted>"})"},
        RefusedTokenCase{"notBearer", R"({"access_token":"secret-a","token_type":"mac"})",
                         R"(only 'token_type=bearer' access tokens are currently supported: )"
                         R"({"access_token":"<redacted>","token_type":"mac"})"},
        // A repeated key: each copy is kept by the JSON reader and must be redacted.
        RefusedTokenCase{"repeatedTokenKey",
                         R"({"refresh_token":"RT-secret","token_type":"mac","refresh_token":"RT-secret"})",
                         R"(response json contains no 'access_token': {"refresh_token":"<redacted>",)"
                         R"("refresh_token":"<redacted>","token_type":"mac"})"},
        RefusedTokenCase{"lifetimeNotAnInteger", R"({"access_token":"secret-a","expires_in":"soon"})",
                         R"(response json contains an 'expires_in' that is not an integer: )"
                         R"({"access_token":"<redacted>","expires_in":"soon"})"}),
    [](const testing::TestParamInfo<RefusedTokenCase>& info) { return info.param.name; });

TEST(TokenRequestTest, FormKeepsItsOrderAndEncodesEveryValue)
{
    // The value holds the characters that would otherwise break a form apart: "&" and "=" separate
    // fields, and "+" would decode as a blank. An empty value keeps its name and "=".
    EXPECT_EQ(
        encodeForm({{"grant_type", "refresh_token"}, {"refresh_token", "a/b+c=d&e"}, {"client_secret", ""}}),
        "grant_type=refresh_token&refresh_token=a%2Fb%2Bc%3Dd%26e&client_secret=");
}

// Lifetimes beyond the 64-bit range, among them the one of a fuzzed answer, are clamped to it.
struct LifetimeCase
{
    const char* name;
    // Raw JSON spliced in without quotes, so a case can hold numbers that no std::int64_t literal
    // could.
    std::string lifetime;
    std::int64_t expected;
};

class TokenLifetimeTest : public testing::TestWithParam<LifetimeCase>
{
};

TEST_P(TokenLifetimeTest, IsReadWithinTheRange)
{
    const auto token = parseTokenResponse(web::json::value::parse(
        R"({"access_token":"A2","token_type":"bearer","expires_in":)" + GetParam().lifetime + "}"));
    EXPECT_EQ(token.expires_in(), GetParam().expected);
}

constexpr std::int64_t mostTicks = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t leastTicks = std::numeric_limits<std::int64_t>::min();

// Fractions are cut toward zero: 12.9 gives 12 and -12.9 gives -12. 18446744073709551615 is 2^64 -
// 1, which fits an unsigned 64-bit integer but not the signed result, so it is clamped.
INSTANTIATE_TEST_SUITE_P(Cases, TokenLifetimeTest,
                         testing::Values(LifetimeCase{"fraction", "12.9", 12},
                                         LifetimeCase{"negativeFraction", "-12.9", -12},
                                         LifetimeCase{"largestInteger", "9223372036854775807", mostTicks},
                                         LifetimeCase{"unsignedBeyond", "18446744073709551615", mostTicks},
                                         LifetimeCase{"fuzzedAnswer", "0" + std::string(103, '7'), mostTicks},
                                         LifetimeCase{"huge", "1e300", mostTicks},
                                         LifetimeCase{"hugeNegative", "-1e300", leastTicks}),
                         [](const testing::TestParamInfo<LifetimeCase>& info) { return info.param.name; });

TEST(RefreshTimeTest, LifetimeTooLongForTheTickCountGivesTheLatestTime)
{
    EXPECT_EQ(computeRefreshTime(1000, mostTicks), mostTicks);
    // Three quarters of 10^13 seconds is 7.5 * 10^12 seconds or 7.5 * 10^19 ticks, beyond the
    // limit of about 9.22 * 10^18. Here the conversion to ticks overflows; in the next line the
    // ticks fit and only adding them to the start time does.
    EXPECT_EQ(computeRefreshTime(1000, 10'000'000'000'000), mostTicks);
    EXPECT_EQ(computeRefreshTime(mostTicks - 5, 3600), mostTicks);
    EXPECT_EQ(computeRefreshTime(1000, -10'000'000'000'000), leastTicks);
    EXPECT_EQ(computeRefreshTime(leastTicks + 5, -3600), leastTicks);
}

TEST(RefreshTimeTest, ThreeQuartersOfTheLifetimeInWholeSeconds)
{
    constexpr std::int64_t second = 10000000;
    EXPECT_EQ(computeRefreshTime(1000, 3600), 1000 + 2700 * second);
    // Three quarters are rounded down to whole seconds: 1 gives 0.75 and so 0, and 5 gives 3.75
    // and so 3.
    EXPECT_EQ(computeRefreshTime(1000, 1), 1000);
    EXPECT_EQ(computeRefreshTime(1000, 5), 1000 + 3 * second);
    EXPECT_EQ(computeRefreshTime(0, 0), 0);
    // Only -1 is checked to mean that there is no refresh time; the large negative lifetimes above
    // give a clamped time instead.
    EXPECT_EQ(computeRefreshTime(1000, -1), std::nullopt);
}

TEST(RandomTextTest, StatesAreAlphanumericAndChallengesFollowS256)
{
    // A long text makes it likely that a character outside the allowed set would show up if the
    // generator could produce one.
    const std::string text = randomAlphanumeric(500);
    EXPECT_EQ(text.size(), 500u);
    EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"),
              std::string::npos);
    // The example of RFC 7636 appendix B.
    EXPECT_EQ(pkceChallenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
}

} // namespace
