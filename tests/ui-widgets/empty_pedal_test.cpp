/*
 * Paints an empty pedal slot into an image and reads single pixels to check that hovering switches
 * the grey parts and the caption between a dark and a light colour while the red part stays. A
 * second test checks where the caption lies and how tall its font is, both scaled from the pedal's
 * height.
 */
#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/EmptyPedal.h"
#include "support/InCodeResources.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
using namespace kvex::sevo::ui;
using namespace kvex::sevo::test;

// The brightest green channel in the caption's band (which lies on the red part of the picture).
int brightestCaption(const juce::Image& picture, const juce::Rectangle<int>& band)
{
    // Pure red has no green, so a green value in the band comes from the caption's grey text. The
    // maximum is taken because the edges of the letters blend with the red behind them.
    int brightest = 0;
    for (int y = band.getY(); y < band.getBottom(); ++y)
    {
        for (int x = band.getX(); x < band.getRight(); ++x)
        {
            brightest = std::max(brightest, static_cast<int>(pixelAt(picture, x, y).getGreen()));
        }
    }
    return brightest;
}

class EmptyPedalTest : public testing::Test
{
protected:
    // Held by the fixture so that it outlives the pedal each test builds from it.
    AssetCatalog catalog{kvex::test::widgetResources(0)};
};

TEST_F(EmptyPedalTest, HoveringLightsTheCaptionAndTheGreyPartsOfThePicture)
{
    EmptyPedal pedal(catalog);
    pedal.setSize(88, 142);
    pedal.caption.set("EMPTY");
    EXPECT_EQ(pedal.getCaptionLabel().getText(), "EMPTY");
    const auto band = pedal.getCaptionLabel().getBounds();

    juce::Image picture = paintToImage(pedal);
    EXPECT_TRUE(pixelIs(picture, 40, 10, EmptyPedal::darkColour));
    EXPECT_TRUE(pixelIs(picture, 40, 60, EmptyPedal::darkColour)) << "the light part is dark at first";
    EXPECT_TRUE(pixelIs(picture, 10, 130, juce::Colours::red));
    EXPECT_LE(brightestCaption(picture, band), 0x35) << "dark caption";

    pedal.hovered.set(true);
    // An image is a snapshot, so the pedal has to be painted again after each change of the hover
    // state.
    picture = paintToImage(pedal);
    EXPECT_TRUE(pixelIs(picture, 40, 10, EmptyPedal::lightColour));
    EXPECT_TRUE(pixelIs(picture, 40, 60, EmptyPedal::lightColour));
    EXPECT_TRUE(pixelIs(picture, 10, 130, juce::Colours::red)) << "other colours stay";
    EXPECT_EQ(pedal.getCaptionLabel().findColour(juce::Label::textColourId), EmptyPedal::lightColour);
    EXPECT_GE(brightestCaption(picture, band), 0xc8) << "light caption";

    pedal.hovered.set(false);
    picture = paintToImage(pedal);
    EXPECT_TRUE(pixelIs(picture, 40, 10, EmptyPedal::darkColour));
    EXPECT_TRUE(pixelIs(picture, 40, 60, EmptyPedal::darkColour));
    EXPECT_EQ(pedal.getCaptionLabel().findColour(juce::Label::textColourId), EmptyPedal::darkColour);
    EXPECT_LE(brightestCaption(picture, band), 0x35) << "dark again";
}

TEST_F(EmptyPedalTest, CaptionSitsOnTheBaselineInThePicturesProportions)
{
    EmptyPedal pedal(catalog);
    pedal.setSize(88, 142);
    const auto& caption = pedal.getCaptionLabel();
    // The pedal is 142 high against 71 units in the proportions, a scale of 2, so 10 units make a
    // font height of 20.
    EXPECT_FLOAT_EQ(caption.getFont().getHeight(), 142.0f * 10.0f / 71.0f);
    const int baseline = 120; // 142 * 60 / 71
    // The label's top is the baseline less the ascent, cut to a whole pixel: an ascent of 15.4
    // would give 104.6 and so 104.
    EXPECT_EQ(caption.getY(), static_cast<int>(static_cast<float>(baseline) - caption.getFont().getAscent()));
    EXPECT_EQ(caption.getX(), 0);
    EXPECT_EQ(caption.getWidth(), 88);
}

} // namespace
