/*
 * Checks the text helpers for trimming, padding, changing case and parsing, and the conversion of
 * serializable objects to JSON text. The helpers that return text share one table through a common
 * function type, and the three parsers share another that gives each input to all of them. Two
 * small classes with fixed output then show what toJsonString does with no data, with key order
 * and with bad text.
 */
#include "sevo-sdk/util/ISerializable.h"
#include "sevo-sdk/util/TextUtilities.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

namespace
{
using namespace kvex::util;
using TextFunction = std::function<std::string(const std::string&)>;

struct TextCase
{
    const char* name;
    TextFunction function;
    std::string input;
    std::string expected;
};

// padRight takes a count as well, so these wrappers fix it to fit the one-argument type. The
// number is how many blanks to add, not a final width: 3 turns "AB" into five characters.
const TextFunction padThree = [](const std::string& s)
{
    return padRight(s, 3);
};
const TextFunction padZero = [](const std::string& s)
{
    return padRight(s, 0);
};
// A negative count adds nothing, the same as zero.
const TextFunction padNegative = [](const std::string& s)
{
    return padRight(s, -2);
};

class TextFunctionTest : public testing::TestWithParam<TextCase>
{
};

TEST_P(TextFunctionTest, GivesExpectedText)
{
    const TextCase& c = GetParam();
    EXPECT_EQ(c.function(c.input), c.expected);
}

// In the capitalize cases a blank starts a new word, but an apostrophe or hyphen does not:
// "rock'n'ROLL" becomes "Rock'n'roll". A leading parenthesis is passed over and the letter after
// it is raised, whereas a leading digit uses up the first place, so "1ST" becomes "1st". Case
// changes touch ASCII letters only, which keeps multi-byte UTF-8 characters intact.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextFunctionTest,
    testing::Values(TextCase{"trimEmpty", trim, "", ""}, TextCase{"trimLeftEmpty", trimLeft, "", ""},
                    TextCase{"trimRightEmpty", trimRight, "", ""}, TextCase{"upperEmpty", toUpper, "", ""},
                    TextCase{"capitalizeEmpty", capitalizeWords, "", ""},
                    TextCase{"stripEmpty", stripNonAscii, "", ""}, TextCase{"padEmpty", padZero, "", ""},
                    TextCase{"trimBlank", trim, " \t\n\v\f\r", ""},
                    TextCase{"trimLeftBlank", trimLeft, " \t ", ""},
                    TextCase{"trimRightBlank", trimRight, " \t ", ""},
                    TextCase{"capitalizeBlank", capitalizeWords, " \t ", " \t "},
                    TextCase{"trimKeepsInside", trim, "\t ab c \r\n", "ab c"},
                    TextCase{"trimLeftKeepsRight", trimLeft, "  ab ", "ab "},
                    TextCase{"trimRightKeepsLeft", trimRight, "  ab ", "  ab"},
                    TextCase{"padThree", padThree, "AB", "AB   "}, TextCase{"padZero", padZero, "AB", "AB"},
                    TextCase{"padNegative", padNegative, "AB", "AB"},
                    TextCase{"stripCafe", stripNonAscii, "Caf\xC3\xA9", "Caf"},
                    TextCase{"upperAscii", toUpper, "abc-xyz 09", "ABC-XYZ 09"},
                    TextCase{"upperHighBytes", toUpper, "\xC3\xA9z", "\xC3\xA9Z"},
                    TextCase{"capitalizeRuns", capitalizeWords, "hELLO   wORLD", "Hello   World"},
                    TextCase{"capitalizeApostrophe", capitalizeWords, "rock'n'ROLL", "Rock'n'roll"},
                    TextCase{"capitalizeHyphen", capitalizeWords, "a-B", "A-b"},
                    TextCase{"capitalizeParenthesis", capitalizeWords, "(abc", "(Abc"},
                    TextCase{"capitalizeDigit", capitalizeWords, "1ST GEAR", "1st Gear"}),
    [](const testing::TestParamInfo<TextCase>& info) { return info.param.name; });

// Expected result of each parser for the same input; nullopt means that no value is returned.
struct ParseCase
{
    std::string input;
    std::optional<bool> asBool;
    std::optional<int32_t> asInt;
    std::optional<float> asFloat;
};

class ParseTest : public testing::TestWithParam<ParseCase>
{
};

TEST_P(ParseTest, GivesValueOrNone)
{
    const ParseCase& c = GetParam();
    EXPECT_EQ(parseBool(c.input), c.asBool) << '"' << c.input << '"';
    EXPECT_EQ(parseInt(c.input), c.asInt) << '"' << c.input << '"';
    EXPECT_EQ(parseFloat(c.input), c.asFloat) << '"' << c.input << '"';
}

// Number parsing accepts a valid start and ignores the rest, so "  -42abc" gives -42. The two
// number parsers may stop at different places: in "1e3" the integer ends before the "e" and is 1,
// while the float is 1000, and "0x10" gives 0 and 16. Values out of range give none, which is why
// "1e60" has an integer but no float. Booleans accept just the two words, in any case and with
// blanks around them.
INSTANTIATE_TEST_SUITE_P(Cases, ParseTest,
                         testing::Values(ParseCase{"", std::nullopt, std::nullopt, std::nullopt},
                                         ParseCase{" true ", true, std::nullopt, std::nullopt},
                                         ParseCase{"True", true, std::nullopt, std::nullopt},
                                         ParseCase{"TRUE", true, std::nullopt, std::nullopt},
                                         ParseCase{"\tfalse\n", false, std::nullopt, std::nullopt},
                                         ParseCase{"1", std::nullopt, 1, 1.0f},
                                         ParseCase{"yes", std::nullopt, std::nullopt, std::nullopt},
                                         ParseCase{"on", std::nullopt, std::nullopt, std::nullopt},
                                         ParseCase{"  -42abc", std::nullopt, -42, -42.0f},
                                         ParseCase{"abc", std::nullopt, std::nullopt, std::nullopt},
                                         ParseCase{"99999999999", std::nullopt, std::nullopt, 99999999999.0f},
                                         ParseCase{"2147483647", std::nullopt, 2147483647, 2147483647.0f},
                                         ParseCase{"-2147483649", std::nullopt, std::nullopt, -2147483649.0f},
                                         ParseCase{"0x10", std::nullopt, 0, 16.0f},
                                         ParseCase{"1e3", std::nullopt, 1, 1000.0f},
                                         ParseCase{"1,5", std::nullopt, 1, 1.0f},
                                         ParseCase{"1e60", std::nullopt, 1, std::nullopt}));

class WritesNothing : public kvex::ISerializable
{
public:
    // Leaves the JSON value as it was created, which is null.
    void serialize(nlohmann::json&) const override {}
    void deserialize(const nlohmann::json&) override {}
};

class WritesText : public kvex::ISerializable
{
public:
    explicit WritesText(std::string text)
        : text_(std::move(text))
    {
    }
    void serialize(nlohmann::json& json) const override
    {
        // Written in reverse order on purpose of the test below: the output is sorted by key, not
        // by insertion.
        json["zeta"] = 1.5;
        json["alpha"] = text_;
    }
    void deserialize(const nlohmann::json&) override {}

private:
    std::string text_;
};

TEST(ToJsonString, NothingWrittenIsNull)
{
    EXPECT_EQ(kvex::toJsonString(WritesNothing{}), "null");
}

TEST(ToJsonString, CompactWithKeysInByteOrderAndUtf8AsIs)
{
    EXPECT_EQ(kvex::toJsonString(WritesText{"Caf\xC3\xA9"}), "{\"alpha\":\"Caf\xC3\xA9\",\"zeta\":1.5}");
}

TEST(ToJsonString, InvalidUtf8Throws)
{
    // The byte FF never occurs in valid UTF-8. The error arises when the text is produced, not
    // when the string is stored in the JSON value.
    EXPECT_THROW(kvex::toJsonString(WritesText{"bad \xFF"}), nlohmann::json::type_error);
}

} // namespace
