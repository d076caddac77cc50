/*
 * Checks how the query of a login redirect is split into pairs and how an error in it becomes text
 * for the user. Splitting leaves escapes and plus signs as they are; decoding is a separate step
 * that describeAuthError applies to the description but not to the error code. A query without an
 * error gives nullopt, so callers can tell success from an empty message.
 */
#include "connect-client/connect/RedirectQuery.h"

#include <gtest/gtest.h>

namespace
{
using namespace kvex::connect;

TEST(RedirectQueryTest, SplitsPairsAsTheLoginServiceSendsThem)
{
    using Pairs = std::map<std::string, std::string>;
    EXPECT_EQ(splitRedirectQuery(""), Pairs{});
    EXPECT_EQ(splitRedirectQuery("code=a&state=b"), (Pairs{{"code", "a"}, {"state", "b"}}));
    // A part without "=" is skipped, and for a repeated name the later value replaces the earlier
    // one.
    EXPECT_EQ(splitRedirectQuery("flag&code=a"), (Pairs{{"code", "a"}}));
    EXPECT_EQ(splitRedirectQuery("state=1&state=2"), (Pairs{{"state", "2"}}));
    EXPECT_EQ(splitRedirectQuery("a=%41+b"), (Pairs{{"a", "%41+b"}}));
    EXPECT_EQ(splitRedirectQuery("a=1;b=2"), (Pairs{{"a", "1"}, {"b", "2"}}));
    // A ";" separates pairs only after the last "&": the first part stays whole as a = "1;b=2",
    // while "c=3;d=4" is split in two.
    EXPECT_EQ(splitRedirectQuery("a=1;b=2&c=3;d=4"), (Pairs{{"a", "1;b=2"}, {"c", "3"}, {"d", "4"}}));
    EXPECT_EQ(splitRedirectQuery("a=x=y"), (Pairs{{"a", "x=y"}}));
}

struct ErrorTextCase
{
    const char* name;
    std::string query;
    std::optional<std::string> text;
};

void PrintTo(const ErrorTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class AuthErrorTest : public testing::TestWithParam<ErrorTextCase>
{
};

TEST_P(AuthErrorTest, ComposesTheUserFacingText)
{
    EXPECT_EQ(describeAuthError(web::uri("zuvodedevuz://loggedin?" + GetParam().query)), GetParam().text);
}

const std::string head = "The login process could not be completed.\n\n";
const std::string tail = "Please try again or contact Corvane Support if you continue to have trouble.";
const std::string loginMethod = "Incorrect Login Method\n\nIt looks like you\xE2\x80\x99ve already created a "
                                "Corvane Connect account using an "
                                "alternate login method.\n\nPlease try again using the same login method "
                                "that you created your account with.";

INSTANTIATE_TEST_SUITE_P(
    Cases, AuthErrorTest,
    testing::Values(
        ErrorTextCase{"none", "code=1&state=2", std::nullopt},
        ErrorTextCase{"accessDenied", "error=access_denied", head + "access_denied\n\n" + tail},
        ErrorTextCase{"codeNotDecoded", "error=a%20b", head + "a%20b\n\n" + tail},
        ErrorTextCase{"descriptionOnly", "error_description=Try+again%2C+please",
                      head + "Try again, please\n\n" + tail},
        ErrorTextCase{"both", "error=invalid_request&error_description=Missing%20code",
                      head + "Missing code (invalid_request)\n\n" + tail},
        ErrorTextCase{"existingAccount", "error_description=PreSignUp+failed+with+error+UserExists.",
                      loginMethod},
        ErrorTextCase{"existingAccountWithCode",
                      "error=invalid_request&error_description=x+UserExists+y+PreSignUp", loginMethod},
        ErrorTextCase{"onlyOneOfTheWords", "error_description=UserExists", head + "UserExists\n\n" + tail}),
    [](const testing::TestParamInfo<ErrorTextCase>& info) { return info.param.name; });

TEST(RedirectQueryTest, MalformedEscapeInADescriptionThrows)
{
    // "%25" is a valid escape but "%zz" is not, so decoding throws and the exception leaves
    // describeAuthError; its callers have to expect that.
    EXPECT_THROW(describeAuthError(web::uri("zuvodedevuz://loggedin?error_description=100%25%zz")),
                 web::uri_exception);
    EXPECT_EQ(decodeQueryText("a+b%2Bc"), "a b+c");
}

} // namespace
