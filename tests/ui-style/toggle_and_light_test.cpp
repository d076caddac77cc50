/*
 * Tests a two-image toggle and an indicator lamp. The toggle is driven both by setState and by a
 * shared juce::Value, with a counter on its state signal recording each change. The lamp is
 * painted off-screen and sampled for its colour.
 */
#include "application/ui/toolkit/ImageToggle.h"
#include "application/ui/toolkit/IndicatorLight.h"
#include "application/ui/toolkit/Palette.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{
namespace
{

using kvex::sevo::test::paintToImage;
using kvex::sevo::test::pixelIs;
using kvex::sevo::test::pumpUntil;

// Image equality in JUCE means sharing the same pixel data, so every call gives a picture that
// equals just itself and its handles, even for a repeated colour.
juce::Image solid(juce::Colour colour)
{
    juce::Image image{juce::Image::ARGB, 4, 4, true};
    image.clear(image.getBounds(), colour);
    return image;
}

class ImageToggleTest : public ::testing::Test
{
protected:
    ImageToggleTest()
    {
        toggle.onImage.set(on);
        toggle.offImage.set(off);
        toggle.state.connect([this](const bool&) { ++stateChanges; });
    }

    const juce::Image on = solid(juce::Colours::green);
    const juce::Image off = solid(juce::Colours::grey);
    ImageToggle toggle;
    int stateChanges = 0;
};

TEST_F(ImageToggleTest, ShowsTheImageOfItsState)
{
    EXPECT_EQ(toggle.getImage(), off);
    toggle.setState(true);
    EXPECT_EQ(toggle.getImage(), on);
    EXPECT_TRUE(static_cast<bool>(toggle.getValue().getValue()));

    const auto brighter = solid(juce::Colours::lime);
    // The toggle is on here, so replacing the on image must take effect without another change of
    // state.
    toggle.onImage.set(brighter);
    EXPECT_EQ(toggle.getImage(), brighter);
}

TEST_F(ImageToggleTest, SettingTheSameStateAgainDoesNothing)
{
    toggle.setState(true);
    toggle.setState(true);
    EXPECT_EQ(stateChanges, 1);
    toggle.setState(false);
    EXPECT_EQ(stateChanges, 2);
    EXPECT_EQ(toggle.getImage(), off);
}

TEST_F(ImageToggleTest, FollowsTheValueItIsReferredTo)
{
    // Source and toggle both start as false, so linking them is no change and the final count is
    // just the two later assignments.
    juce::Value source{false};
    toggle.getValue().referTo(source);
    source = true;
    // A juce::Value tells its listeners asynchronously, so messages have to be pumped before the
    // state can follow.
    ASSERT_TRUE(pumpUntil([&] { return toggle.state.value; }));
    EXPECT_EQ(toggle.getImage(), on);

    source = false;
    ASSERT_TRUE(pumpUntil([&] { return !toggle.state.value; }));
    EXPECT_EQ(toggle.getImage(), off);
    EXPECT_EQ(stateChanges, 2);
}

TEST(IndicatorLightTest, DiscAtTheTopLeftInTheLampColour)
{
    IndicatorLight light;
    light.setSize(20, 10);
    auto image = paintToImage(light);
    EXPECT_TRUE(pixelIs(image, 5, 5, Palette::rowText));
    // The disc takes its diameter from the height of 10 and sits at the left, leaving the right
    // half clear.
    EXPECT_EQ(image.getPixelAt(15, 5).getAlpha(), 0);

    light.on.set(true);
    image = paintToImage(light);
    EXPECT_TRUE(pixelIs(image, 5, 5, juce::Colour{0xff0a9e2e}));

    // Changing the lamp's true colour while it is on must show at once, without switching it off
    // and on.
    light.lampColour.trueColour.set(juce::Colours::red);
    EXPECT_EQ(light.lampColour.value, juce::Colours::red);
    image = paintToImage(light);
    EXPECT_TRUE(pixelIs(image, 5, 5, juce::Colours::red));
}

} // namespace
} // namespace kvex::sevo::ui
