/*
 * Checks the stream-based Base64 encoder and decoder against a table of vectors, then at the
 * edges: characters outside the alphabet, input of nothing but padding, and a stream that is not
 * at its start. The encode and decode helpers wrap the stream calls for tests that compare whole
 * strings. The refusal test uses the streams directly, since it has to look at the output after an
 * exception.
 */
#include "connect-client/connect/Base64.h"

#include <gtest/gtest.h>

#include <sstream>

namespace
{
using kvex::connect::base64Decode;
using kvex::connect::base64Encode;

std::string encode(const std::string& bytes)
{
    std::istringstream in(bytes);
    std::ostringstream out;
    base64Encode(in, out);
    return out.str();
}

std::string decode(const std::string& text)
{
    std::istringstream in(text);
    std::ostringstream out;
    base64Decode(in, out);
    return out.str();
}

struct VectorCase
{
    const char* name;
    std::string bytes;
    std::string text;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of the struct's raw bytes.
void PrintTo(const VectorCase& c, std::ostream* os)
{
    *os << c.name;
}

class Base64VectorTest : public testing::TestWithParam<VectorCase>
{
};

TEST_P(Base64VectorTest, EncodesAndDecodesBack)
{
    // Each direction is compared with the table, so matching mistakes in both cannot cancel out.
    // For highAndNul, 00 FF FE splits into the six-bit values 0, 15, 63, 62, giving "AP/+", and
    // the lone 80 gives "gA==".
    EXPECT_EQ(encode(GetParam().bytes), GetParam().text);
    EXPECT_EQ(decode(GetParam().text), GetParam().bytes);
}

// The test vectors of RFC 4648 section 10, then bytes across the whole range.
INSTANTIATE_TEST_SUITE_P(
    Cases, Base64VectorTest,
    testing::Values(VectorCase{"empty", "", ""}, VectorCase{"f", "f", "Zg=="}, VectorCase{"fo", "fo", "Zm8="},
                    VectorCase{"foo", "foo", "Zm9v"}, VectorCase{"foob", "foob", "Zm9vYg=="},
                    VectorCase{"fooba", "fooba", "Zm9vYmE="}, VectorCase{"foobar", "foobar", "Zm9vYmFy"},
                    VectorCase{"highAndNul", std::string("\x00\xff\xfe\x80", 4), "AP/+gA=="},
                    VectorCase{"allSixtyFour",
                               std::string("\x00\x10\x83\x10\x51\x87\x20\x92\x8b\x30\xd3\x8f"
                                           "\x41\x14\x93\x51\x55\x97\x61\x96\x9b\x71\xd7\x9f"
                                           "\x82\x18\xa3\x92\x59\xa7\xa2\x9a\xab\xb2\xdb\xaf"
                                           "\xc3\x1c\xb3\xd3\x5d\xb7\xe3\x9e\xbb\xf3\xdf\xbf",
                                           48),
                               "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"}),
    [](const testing::TestParamInfo<VectorCase>& info) { return info.param.name; });

struct BadTextCase
{
    const char* name;
    std::string text;
};

void PrintTo(const BadTextCase& c, std::ostream* os)
{
    *os << c.name;
}

class Base64RefusalTest : public testing::TestWithParam<BadTextCase>
{
};

TEST_P(Base64RefusalTest, CharacterOutsideTheAlphabetWritesNothing)
{
    std::istringstream in(GetParam().text);
    std::ostringstream out;
    try
    {
        base64Decode(in, out);
        // FAIL records the failure and returns from the test, so the handler below sees only what
        // the decoder throws.
        FAIL() << "decoded";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "attempt to decode a value not in base64 char set");
    }
    // Three of the cases open with the valid group "Zm9v", and lineBreak and blank have another
    // after the bad character, yet not even the leading "foo" may reach the output.
    EXPECT_EQ(out.str(), "");
}

// The bytes of highByte are negative where char is signed, so a decoder must not use them directly
// as a table index.
INSTANTIATE_TEST_SUITE_P(Cases, Base64RefusalTest,
                         testing::Values(BadTextCase{"lineBreak", "Zm9v\nYmFy"},
                                         BadTextCase{"blank", "Zm9v YmFy"},
                                         BadTextCase{"urlAlphabet", "Zm9v-_=="},
                                         BadTextCase{"highByte", "Zm9v\xC3\xA9"}),
                         [](const testing::TestParamInfo<BadTextCase>& info) { return info.param.name; });

// A single "=" is not a full group of four, yet it is accepted without an exception, just like
// "====".
TEST(Base64Test, OnlyPaddingWritesNothing)
{
    EXPECT_EQ(decode("="), "");
    EXPECT_EQ(decode("===="), "");
}

TEST(Base64Test, EncodingStartsAtTheStreamsPosition)
{
    std::istringstream in("xxfoo");
    // Skips "xx", leaving "foo". An encoder that rewound the stream would produce "eHhmb28="
    // instead.
    in.seekg(2);
    std::ostringstream out;
    base64Encode(in, out);
    EXPECT_EQ(out.str(), "Zm9v");
}

} // namespace
