/*
 * Checks the curves that StandardTaper picks by name, together with their inverses. One generated
 * table supplies a known point and a partner name for each curve, and three parameterized tests
 * run over it: the known point, the shape with its round trip, and the agreement with the partner.
 * A few hand-computed values follow, along with the behavior beyond the range from 0 to 1.
 */
#include "sevo-sdk/util/StandardTaper.h"

#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// For each name: one point whose value the curve's definition fixes (tNN reaches NN % at half
// travel, tNNr (100 - NN) %, an "i" name undoes its partner, an "s" name is the S curve), and the
// partner name that undoes it.
struct TaperCase
{
    std::string name;
    float x;
    float expected;
    std::string inverseName;
};

std::vector<TaperCase> tableCases()
{
    std::vector<TaperCase> cases;
    // Each step adds eleven cases, covering the plain, reversed and S forms with their inverses.
    for (int nn = 10; nn <= 45; nn += 5)
    {
        const std::string t = "t" + std::to_string(nn);
        const float low = nn / 100.0f; // tNN at half travel
        const float high = 1.0f - low; // tNNr at half travel
        cases.push_back({t, 0.5f, low, t + "i"});
        cases.push_back({t + "i", low, 0.5f, t});
        cases.push_back({t + "r", 0.5f, high, t + "ri"});
        cases.push_back({t + "ri", high, 0.5f, t + "r"});
        // S curves: the upper half is the inner curve squeezed into [0.5, 1].
        cases.push_back({t + "s", 0.75f, 0.5f * (low + 1.0f), t + "si"});
        // The lower half mirrors the upper one around the point (0.5, 0.5). For t30 the upper
        // point is 0.5 * (0.3 + 1) = 0.65 and this one is 0.5 * (1 - 0.3) = 0.35, which add up to
        // 1.
        cases.push_back({t + "s", 0.25f, 0.5f * (1.0f - low), t + "si"});
        // The inverse cases swap the coordinates: for t30, 0.5 + 0.15 = 0.65 must lead back to
        // 0.75.
        cases.push_back({t + "si", 0.5f + low / 2.0f, 0.75f, t + "s"});
        cases.push_back({t + "si", 0.5f - low / 2.0f, 0.25f, t + "s"});
        cases.push_back({t + "rs", 0.75f, 0.5f * (high + 1.0f), t + "rsi"});
        cases.push_back({t + "rsi", 0.5f + high / 2.0f, 0.75f, t + "rs"});
        cases.push_back({t + "rsi", 0.5f - high / 2.0f, 0.25f, t + "rs"});
    }
    // The straight line is its own inverse.
    cases.push_back({"t50", 0.3f, 0.3f, "t50"});
    // Names outside the table (case and whole-string comparison) give the straight line.
    for (const char* unknown : {"", "T50", "t50s", "t55", "t20 ", " t20", "T20", "t20x", "t"})
    {
        cases.push_back({unknown, 0.3f, 0.3f, "t50"});
    }
    return cases;
}

// GoogleTest finds this function through the argument's namespace and uses it to describe a
// failing case.
void PrintTo(const TaperCase& c, std::ostream* os)
{
    *os << '"' << c.name << "\" at " << c.x << " -> " << c.expected << ", undone by \"" << c.inverseName
        << '"';
}

class TaperTest : public testing::TestWithParam<TaperCase>
{
};

TEST_P(TaperTest, WorkedPoint)
{
    const TaperCase& c = GetParam();
    const StandardTaper taper(c.name);
    // The stored bases are rounded (1013.99 for the exact 1013.96), hence the tolerance.
    EXPECT_NEAR(taper.forward(c.x), c.expected, 2e-4f);
}

TEST_P(TaperTest, EndPointsAndRoundTrip)
{
    const StandardTaper taper(GetParam().name);
    EXPECT_NEAR(taper.forward(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(taper.forward(1.0f), 1.0f, 1e-6f);
    EXPECT_NEAR(taper.inverse(0.0f), 0.0f, 1e-6f);
    EXPECT_NEAR(taper.inverse(1.0f), 1.0f, 1e-6f);
    // Below any value on the curve, so the first point passes the comparison too.
    float previous = -1.0f;
    for (int i = 0; i <= 100; ++i)
    {
        const float x = static_cast<float>(i) / 100.0f;
        const float y = taper.forward(x);
        // The rise must be strict: two inputs with the same output could not both be recovered by
        // the inverse.
        EXPECT_GT(y, previous) << "not increasing at " << x;
        EXPECT_NEAR(taper.inverse(y), x, 2e-5f) << "at " << x;
        previous = y;
    }
}

TEST_P(TaperTest, PartnerNameUndoesTheCurve)
{
    const TaperCase& c = GetParam();
    const StandardTaper taper(c.name);
    const StandardTaper partner(c.inverseName);
    for (const float x : {0.05f, 0.3f, 0.5f, 0.7f, 0.95f})
    {
        EXPECT_NEAR(partner.forward(taper.forward(x)), x, 2e-5f) << c.name << " at " << x;
        // Compares two routes to the inverse: the partner's forward curve and this taper's own
        // inverse method.
        EXPECT_NEAR(partner.forward(x), taper.inverse(x), 2e-5f) << c.name << " at " << x;
    }
}

// GoogleTest accepts only letters, digits and underscores in these names and wants them unique.
// Replacing characters can make names collide, as " t20" and "_t20" would, so the index is
// appended.
std::string caseName(const testing::TestParamInfo<TaperCase>& info)
{
    std::string name = info.param.name.empty() ? std::string("empty") : info.param.name;
    for (char& ch : name)
    {
        // The cast matters because isalnum is undefined for negative values other than EOF, which
        // a plain char may hold.
        if (!std::isalnum(static_cast<unsigned char>(ch)))
        {
            ch = '_';
        }
    }
    return name + "_" + std::to_string(info.index);
}

INSTANTIATE_TEST_SUITE_P(AllNames, TaperTest, testing::ValuesIn(tableCases()), caseName);

TEST(StandardTaperTest, WorkedValues)
{
    EXPECT_NEAR(StandardTaper("t20").forward(0.5f), 0.2f, 1e-6f);
    EXPECT_NEAR(StandardTaper("t20").inverse(0.2f), 0.5f, 1e-6f);
    EXPECT_NEAR(StandardTaper("t20r").forward(0.5f), 0.8f, 1e-4f);
    EXPECT_NEAR(StandardTaper("t20i").forward(0.2f), 0.5f, 1e-6f);
    EXPECT_NEAR(StandardTaper("t30s").forward(0.5f), 0.5f, 1e-6f);
    EXPECT_NEAR(StandardTaper("t30s").forward(0.75f), 0.65f, 1e-5f);
    EXPECT_NEAR(StandardTaper("t30s").forward(0.25f), 0.35f, 1e-5f);
    EXPECT_NEAR(StandardTaper("t10ri").forward(StandardTaper("t10r").forward(0.3f)), 0.3f, 1e-5f);
}

// Inputs above 1 are not clamped: the straight line returns 1.5 unchanged and t20 continues above
// 1.
TEST(StandardTaperTest, CurvesExtendPastTheirEnds)
{
    EXPECT_FLOAT_EQ(StandardTaper("t50").forward(1.5f), 1.5f);
    EXPECT_GT(StandardTaper("t20").forward(1.5f), 1.0f);
}

} // namespace
