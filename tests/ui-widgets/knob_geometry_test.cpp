/*
 * Pins down the pure functions that give a knob its step interval, sizes, face area and fonts,
 * mostly with tables of inputs and expected results. The functions share no state, so the cases
 * can be read and changed one by one.
 */
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/KnobGeometry.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace kvex::sevo::ui;

struct IntervalCase
{
    int steps;
    int frames;
    double expected;
};

TEST(KnobGeometry, IntervalFromStepsOrFrames)
{
    // With two or more steps the interval is 1 / (steps - 1), as both end positions count: 11
    // steps give 1 / 10. Below two steps it is 1 / frames, and with no frames either it is 0.
    const IntervalCase cases[] = {
        {11, 101, 0.1},        // steps win over frames
        {2, 101, 1.0},         // two steps: off and on
        {0, 101, 1.0 / 101.0}, // no steps: one per frame
        {1, 64, 1.0 / 64.0},   // one step counts as none
        {0, 0, 0.0},           // neither: continuous, never 1 / 0
        {-3, 0, 0.0},
    };
    for (const auto& c : cases)
    {
        const double interval = knobInterval(c.steps, c.frames);
        EXPECT_FALSE(std::isnan(interval) || std::isinf(interval)) << c.steps << " " << c.frames;
        EXPECT_DOUBLE_EQ(interval, c.expected) << c.steps << " " << c.frames;
    }
}

TEST(KnobGeometry, SizeClassesGiveDiameterHeightAndCaption)
{
    // Each row holds diameter, total height and caption height, and the total is the sum of the
    // other two: 72 + 24 = 96, 96 + 24 = 120, 130 + 26 = 156.
    const int expected[3][3] = {{72, 96, 24}, {96, 120, 24}, {130, 156, 26}};
    for (int sizeClass = 0; sizeClass < 3; ++sizeClass)
    {
        EXPECT_EQ(knobDiameter(sizeClass), expected[sizeClass][0]);
        EXPECT_EQ(knobTotalHeight(sizeClass), expected[sizeClass][1]);
        EXPECT_EQ(knobCaptionHeight(sizeClass), expected[sizeClass][2]);
        EXPECT_EQ(knobBounds(sizeClass),
                  juce::Rectangle<int>(0, 0, expected[sizeClass][0], expected[sizeClass][1]));
    }
}

TEST(KnobGeometry, FaceAreaDependsOnTheMakersFace)
{
    EXPECT_EQ(knobFaceArea(true), juce::Rectangle<int>(40, 18, 240, 216));
    EXPECT_EQ(knobFaceArea(false), juce::Rectangle<int>(28, 14, 264, 238));
}

// Compares the traits the tests care about. Heights and kerning are compared exactly, which works
// because both fonts are built from the same literal numbers.
bool sameFont(const juce::Font& actual, const juce::Font& expected)
{
    return actual.getTypefaceName() == expected.getTypefaceName() &&
           actual.getTypefaceStyle() == expected.getTypefaceStyle() &&
           actual.getHeight() == expected.getHeight() &&
           actual.getExtraKerningFactor() == expected.getExtraKerningFactor();
}

TEST(KnobGeometry, CaptionFontsBySizeClassFlagAndFace)
{
    struct FontCase
    {
        int sizeClass;
        bool flagged;
        bool makersFace;
        juce::Font expected;
    };
    // The heading font appears only with the flag set and the maker's face off; the other
    // combinations listed use bold Arial, and the height varies with class and flag.
    const FontCase cases[] = {
        {0, false, false, arialBoldFont(11)}, {0, false, true, arialBoldFont(11)},
        {0, true, true, arialBoldFont(10)},   {0, true, false, headingFont(13)},
        {1, false, true, arialBoldFont(12)},  {1, true, true, arialBoldFont(14)},
        {1, true, false, headingFont(14)},    {2, false, false, arialBoldFont(14)},
        {2, true, true, arialBoldFont(15)},   {2, true, false, headingFont(15)},
    };
    for (const auto& c : cases)
    {
        EXPECT_TRUE(sameFont(knobCaptionFont(c.sizeClass, c.flagged, c.makersFace), c.expected))
            << c.sizeClass << " " << c.flagged << " " << c.makersFace;
    }
    // Guards the table above: if both faces compared as equal, a wrong face would pass there
    // unnoticed.
    EXPECT_FALSE(sameFont(arialBoldFont(12), headingFont(12))) << "the two faces differ";
}

TEST(KnobGeometry, ValueFontIsTheSpacedHeadingOnTheMakersFaces)
{
    // The kerning factor is a share of the font height, so 0.04 at a height of 25 adds 1 pixel per
    // character.
    EXPECT_TRUE(sameFont(knobValueFont(true), headingFont(25).withExtraKerningFactor(0.04f)));
    EXPECT_TRUE(sameFont(knobValueFont(false), bodyFont(25)));
}

} // namespace
