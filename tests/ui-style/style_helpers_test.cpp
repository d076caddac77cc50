/*
 * Checks the mapping of category names and samples two gradients at chosen heights after painting
 * them into narrow pictures.
 */
#include "application/ui/toolkit/StyleHelpers.h"

#include "support/Pixels.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

namespace kvex::sevo::ui
{
namespace
{

using test::paintInto;
using test::pixelIs;

// Matching is by the whole string: a capital letter or a trailing space is enough for the name to
// come back unchanged, as are names that are already long.
TEST(StyleHelpersTest, NormalisesOnlyTheTwoShortCategoryNamesExactly)
{
    const std::pair<const char*, const char*> cases[] = {
        {"mod", "modulation"},    {"stomp", "stompbox"}, {"Mod", "Mod"},
        {"stompbox", "stompbox"}, {"mod ", "mod "},      {"", ""},
        {"delay", "delay"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(normaliseCategoryName(text), expected) << '"' << text << '"';
}

juce::Image fill(const juce::ColourGradient& gradient, int height)
{
    // Four columns suffice because the samples vary in height alone. The gradient keeps its own
    // coordinates, so the height given must reach past the lowest sampled row.
    return paintInto(4, height,
                     [&](juce::Graphics& g)
                     {
                         g.setGradientFill(gradient);
                         g.fillAll();
                     });
}

TEST(StyleHelpersTest, BackdropGradientIsOpaqueAtItsEndsAndClearBetweenItsStops)
{
    const auto image = fill(makeBackdropGradient(), 600);
    EXPECT_TRUE(pixelIs(image, 1, 100, juce::Colour{0xff333333}));
    EXPECT_TRUE(pixelIs(image, 1, 359, juce::Colour{0xff333333}, 2));
    EXPECT_EQ(image.getPixelAt(1, 469).getAlpha(), 0);
    EXPECT_TRUE(pixelIs(image, 1, 578, juce::Colour{0xff333333}, 4));
    // Row 390 lies between the opaque row 359 and the clear row 469, so it must be partly
    // transparent.
    EXPECT_GT(image.getPixelAt(1, 390).getAlpha(), 0);
    EXPECT_LT(image.getPixelAt(1, 390).getAlpha(), 255);
}

TEST(StyleHelpersTest, AboutBackgroundGradientRunsThroughItsMiddleStop)
{
    const auto image = fill(makeAboutBackgroundGradient(), 300);
    EXPECT_TRUE(pixelIs(image, 1, 0, juce::Colour{0xff161616}, 1));
    EXPECT_TRUE(pixelIs(image, 1, 195, juce::Colour{0xff212223}, 1));
    EXPECT_TRUE(pixelIs(image, 1, 280, juce::Colour{0xff252829}));
}

} // namespace
} // namespace kvex::sevo::ui
