/*
 * Checks the functions that pull single values out of parsed JSON replies. They differ in what a
 * missing or wrongly typed member does: parseUserInfo leaves the field empty or false,
 * parseValidatedId throws, and readUnsignedMember yields 0 here. Each test parses a literal
 * document and looks only at the result.
 */
#include "connect-client/connect/ResponseReaders.h"

#include <gtest/gtest.h>

namespace
{
using namespace kvex::connect;

struct VerifiedCase
{
    const char* name;
    std::string json;
    bool verified;
};

void PrintTo(const VerifiedCase& c, std::ostream* os)
{
    *os << c.name;
}

class EmailVerifiedTest : public testing::TestWithParam<VerifiedCase>
{
};

TEST_P(EmailVerifiedTest, OnlyTheExactTextOrTheBooleanCount)
{
    EXPECT_EQ(parseUserInfo(web::json::value::parse(GetParam().json)).emailVerified, GetParam().verified);
}

// The text form is compared exactly, so "True" does not count, and the number 1 is not taken as a
// boolean.
INSTANTIATE_TEST_SUITE_P(Cases, EmailVerifiedTest,
                         testing::Values(VerifiedCase{"text", R"({"email_verified":"true"})", true},
                                         VerifiedCase{"capitalised", R"({"email_verified":"True"})", false},
                                         VerifiedCase{"boolean", R"({"email_verified":true})", true},
                                         VerifiedCase{"falseBoolean", R"({"email_verified":false})", false},
                                         VerifiedCase{"number", R"({"email_verified":1})", false},
                                         VerifiedCase{"absent", R"({})", false}),
                         [](const testing::TestParamInfo<VerifiedCase>& info) { return info.param.name; });

TEST(ResponseReadersTest, UserInfoTakesStringMembersOnly)
{
    // "sub" is a number here and must come out empty, without spoiling the members around it.
    const UserInfo info = parseUserInfo(web::json::value::parse(
        R"({"custom:country_code":"DE","email":"a@b","family_name":"F","given_name":"G","sub":5,"username":"u"})"));
    EXPECT_EQ(info.countryCode, "DE");
    EXPECT_EQ(info.email, "a@b");
    EXPECT_EQ(info.familyName, "F");
    EXPECT_EQ(info.givenName, "G");
    EXPECT_EQ(info.sub, "");
    EXPECT_EQ(info.username, "u");
    // A document that is not an object at all is no error either; it gives an empty UserInfo.
    EXPECT_EQ(parseUserInfo(web::json::value::parse("[1]")).email, "");
}

TEST(ResponseReadersTest, ValidatedIdMustBeATextInsideData)
{
    EXPECT_EQ(parseValidatedId(web::json::value::parse(R"({"data":{"id":"acct"}})")), "acct");
    // The failures cover a wrong type for the id, a "data" that is no object, an id at the top
    // level and a null document; all end in the same message.
    for (const char* json : {R"({"data":{"id":42}})", R"({"data":"acct"})", R"({"id":"acct"})", "null"})
    {
        try
        {
            parseValidatedId(web::json::value::parse(json));
            ADD_FAILURE() << json;
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "/data/id field could not be located in validation response") << json;
        }
    }
}

TEST(ResponseReadersTest, NumbersAreReadAsUnsignedAndTruncated)
{
    const auto read = [](const char* json)
    {
        // Starting at 0 means that a member left unread also shows as 0, as for the text "12" and
        // the empty object.
        std::uint64_t value = 0;
        readUnsignedMember(web::json::value::parse(json), "t", value);
        return value;
    };
    EXPECT_EQ(read(R"({"t":18446744073709551615})"), 18446744073709551615u);
    // Fractions are cut off, so 12.9 gives 12. Values outside the range stop at its ends: -3.5
    // gives 0 and 1e300 gives the largest 64-bit number. A plain cast of such a double would be
    // undefined behaviour in C++.
    EXPECT_EQ(read(R"({"t":12.9})"), 12u);
    EXPECT_EQ(read(R"({"t":-3.5})"), 0u);
    EXPECT_EQ(read(R"({"t":1e300})"), 18446744073709551615u);
    EXPECT_EQ(read(R"({"t":"12"})"), 0u);
    EXPECT_EQ(read(R"({})"), 0u);
}

} // namespace
