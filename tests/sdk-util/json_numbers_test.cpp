/*
 * Checks that readInt32 turns any JSON number into an int32_t, cutting fractions toward zero and
 * replacing values beyond the range with the nearest limit. JSON values of other types throw.
 */
#include "sevo-sdk/util/JsonNumbers.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>

namespace
{

struct Int32Case
{
    const char* name;
    std::string text;
    int32_t expected;
};

class ReadInt32Test : public testing::TestWithParam<Int32Case>
{
};

TEST_P(ReadInt32Test, GivesTheNumberOrTheNearestEnd)
{
    EXPECT_EQ(kvex::util::readInt32(nlohmann::json::parse(GetParam().text)), GetParam().expected);
}

constexpr int32_t lowest = std::numeric_limits<int32_t>::min();
constexpr int32_t highest = std::numeric_limits<int32_t>::max();

// Clamping must come before the conversion, because casting an out-of-range floating-point value
// to an integer is undefined in C++. The JSON parser stores the very long literal as a
// floating-point number, since it fits no 64-bit integer, so it takes the same path as "1e300".
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadInt32Test,
    testing::Values(Int32Case{"integer", "7", 7}, Int32Case{"negative", "-3", -3},
                    Int32Case{"fractionCutTowardZero", "1.9", 1}, Int32Case{"negativeFraction", "-1.9", -1},
                    Int32Case{"largestExact", "2147483647.0", highest},
                    // The number a fuzzed preset document carried as a connection's index.
                    Int32Case{"hugeLiteral",
                              "11111111111111111111111111111111111111111111111111111111111111111111111111",
                              highest},
                    Int32Case{"huge", "1e300", highest}, Int32Case{"hugeNegative", "-1e300", lowest},
                    Int32Case{"justBeyond", "2147483648.5", highest},
                    Int32Case{"justBelow", "-2147483649.5", lowest}),
    [](const testing::TestParamInfo<Int32Case>& info) { return info.param.name; });

TEST(ReadInt32Test, OtherTypesFailWithTheLibrarysTypeError)
{
    // This builds a JSON string holding the character 1, not the number; it is not converted.
    EXPECT_THROW(kvex::util::readInt32(nlohmann::json("1")), nlohmann::json::type_error);
    EXPECT_THROW(kvex::util::readInt32(nlohmann::json::array()), nlohmann::json::type_error);
    EXPECT_THROW(kvex::util::readInt32(nlohmann::json()), nlohmann::json::type_error);
}

} // namespace
