/*
 * Turns a taper name into a curve object: makeTaper searches a fixed table and the constructor
 * keeps the result.
 */
#include "sevo-sdk/util/StandardTaper.h"

#include "sevo-sdk/util/TaperExponential.h"
#include "sevo-sdk/util/TaperLinear.h"
#include "sevo-sdk/util/TaperLogarithmic.h"
#include "sevo-sdk/util/TaperSCurve.h"

namespace
{
// Each row: an exponential half and a logarithmic half, each with its plain name, its S-curve
// name and its base. tNN reaches NN % of the range at half travel, tNNr (100 - NN) %; a trailing
// "i" names the inverse curve.
struct TaperRow
{
    const char* expName;
    const char* expSCurveName;
    float expBase;
    const char* logName;
    const char* logSCurveName;
    float logBase;
};

// For a curve (b^x - 1) / (b - 1), base 81 gives (9 - 1) / 80 = 0.1 at x = 0.5, which fits t10.
// Each pair of rows uses the same two bases with the halves swapped, so a changed base must be
// changed in both rows.
constexpr TaperRow taperRows[] = {
    {"t10", "t10s", 81.0f, "t10r", "t10rs", 1013.99f},
    {"t10ri", "t10rsi", 1013.99f, "t10i", "t10si", 81.0f},
    {"t15", "t15s", 32.111f, "t15r", "t15rs", 94.725f},
    {"t15ri", "t15rsi", 94.725f, "t15i", "t15si", 32.111f},
    {"t20", "t20s", 16.0f, "t20r", "t20rs", 26.61f},
    {"t20ri", "t20rsi", 26.61f, "t20i", "t20si", 16.0f},
    {"t25", "t25s", 9.0f, "t25r", "t25rs", 11.4445f},
    {"t25ri", "t25rsi", 11.4445f, "t25i", "t25si", 9.0f},
    {"t30", "t30s", 5.44445f, "t30r", "t30rs", 6.05615f},
    {"t30ri", "t30rsi", 6.05615f, "t30i", "t30si", 5.44445f},
    {"t35", "t35s", 3.44899f, "t35r", "t35rs", 3.5918f},
    {"t35ri", "t35rsi", 3.5918f, "t35i", "t35si", 3.44899f},
    {"t40", "t40s", 2.25f, "t40r", "t40rs", 2.27541f},
    {"t40ri", "t40rsi", 2.27541f, "t40i", "t40si", 2.25f},
    {"t45", "t45s", 1.49383f, "t45r", "t45rs", 1.49585f},
    {"t45ri", "t45rsi", 1.49585f, "t45i", "t45si", 1.49383f},
};

std::unique_ptr<const ITaper> makeTaper(const std::string& name)
{
    // The straight line has no base and therefore no row in the table.
    if (name == "t50")
    {
        return std::make_unique<TaperLinear>();
    }
    // No name occurs twice in the table, so the order of rows and tests does not affect the
    // result. For example, "t20s" matches the third row pair's exponential S-curve name and gives
    // an S-curve built on base 16.
    for (const TaperRow& row : taperRows)
    {
        if (name == row.expName)
        {
            return std::make_unique<TaperExponential>(row.expBase);
        }
        if (name == row.logName)
        {
            return std::make_unique<TaperLogarithmic>(row.logBase);
        }
        if (name == row.expSCurveName)
        {
            return std::make_unique<TaperSCurve<TaperExponential>>(row.expBase);
        }
        if (name == row.logSCurveName)
        {
            return std::make_unique<TaperSCurve<TaperLogarithmic>>(row.logBase);
        }
    }
    // An unknown name is not an error: it silently gives the same linear curve as "t50", so the
    // result is never null.
    return std::make_unique<TaperLinear>();
}
} // namespace

StandardTaper::StandardTaper(const std::string& name)
    : taper(makeTaper(name))
{
}
