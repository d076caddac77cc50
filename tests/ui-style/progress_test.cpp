/*
 * Paints the progress ring and the wait animation off-screen and checks them through sample pixels
 * and pixel searches. The percentage is checked by drawing the expected text separately and
 * comparing its box pixel by pixel. Timer behaviour is tested by calling timerCallback directly,
 * so no test waits for real time.
 */
#include "application/ui/toolkit/CircularProgress.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/Spinner.h"

#include "support/Pixels.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{
namespace
{

using test::paintInto;
using test::paintToImage;
using test::pixelIs;
using test::sameArgb;

// Ring of a 100 x 80 progress: radius 37 around (50, 40), 3 pixels wide. Pixels on it at 45
// degrees off the axes, and at three and nine o'clock.
const juce::Point<int> upperRight{76, 14};
// 37 x cos 45 degrees is about 26.2. From the centre (50, 40) this gives columns 76.2 and 23.8 and
// rows 13.8 and 66.2, and the chosen pixels lie within the 3-pixel line.
const juce::Point<int> lowerRight{76, 66};
const juce::Point<int> lowerLeft{23, 66};
const juce::Point<int> upperLeft{23, 14};
const juce::Point<int> right{87, 40};
const juce::Point<int> left{13, 40};
// The percentage's box.
const juce::Rectangle<int> textBox{32, 30, 40, 20};

// The percentage as the ring draws it: white body text centred in its box.
juce::Image expectedText(const juce::String& text)
{
    // The picture has the size of the progress component, so the glyphs land on the same pixels
    // with the same antialiasing and can be compared exactly.
    return paintInto(100, 80,
                     [&](juce::Graphics& g)
                     {
                         g.setColour(juce::Colours::white);
                         g.setFont(bodyFont(14.0f));
                         g.drawText(text, textBox, juce::Justification::centred);
                     });
}

bool sameArea(const juce::Image& a, const juce::Image& b, juce::Rectangle<int> area)
{
    // The right and bottom edges are exclusive, and the area has to lie within both pictures for
    // the comparison to mean anything.
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (a.getPixelAt(x, y) != b.getPixelAt(x, y))
                return false;
    return true;
}

bool anyPixel(const juce::Image& image, const std::function<bool(juce::Colour)>& test)
{
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            if (test(image.getPixelAt(x, y)))
                return true;
    return false;
}

bool isGreen(juce::Colour c)
{
    // Greys have equal channels, so a lead of 40 over red rules out the black ring, white text and
    // grey antialiasing.
    return c.getAlpha() > 0 && c.getGreen() > c.getRed() + 40;
}

class CircularProgressTest : public ::testing::Test
{
protected:
    CircularProgressTest()
    {
        // A component starts out invisible and without a size; the timer tests also rely on it
        // being visible.
        progress.setSize(100, 80);
        progress.setVisible(true);
    }

    juce::Image paintAt(double value)
    {
        progress.setProgress(value);
        return paintToImage(progress);
    }

    CircularProgress progress;
};

TEST_F(CircularProgressTest, HalfwayFillsTheRightHalfGreenAndShowsFiftyPercent)
{
    const auto image = paintAt(0.5);
    for (const auto point : {upperRight, right, lowerRight})
        EXPECT_TRUE(pixelIs(image, point.x, point.y, Palette::accentGreen)) << point.toString();
    for (const auto point : {upperLeft, left, lowerLeft})
        EXPECT_TRUE(pixelIs(image, point.x, point.y, juce::Colour{0xff000000})) << point.toString();
    // Nothing outside the ring's radius.
    EXPECT_EQ(image.getPixelAt(50, 0).getAlpha(), 0);
    // Column 92 is 42 from the centre, beyond the ring's outer edge at 37 + 1.5 = 38.5.
    EXPECT_EQ(image.getPixelAt(92, 40).getAlpha(), 0);
    EXPECT_TRUE(sameArea(image, expectedText("50%"), textBox));
}

TEST_F(CircularProgressTest, FullFillsTheWholeRingAndShowsHundredPercent)
{
    const auto image = paintAt(1.0);
    for (const auto point : {upperRight, right, lowerRight, lowerLeft, left, upperLeft})
        EXPECT_TRUE(pixelIs(image, point.x, point.y, Palette::accentGreen)) << point.toString();
    EXPECT_TRUE(sameArea(image, expectedText("100%"), textBox));
}

TEST_F(CircularProgressTest, PercentageIsTruncated)
{
    // 0.999 is 99.9 percent; rounding would show 100% before the work is complete.
    EXPECT_TRUE(sameArea(paintAt(0.999), expectedText("99%"), textBox));
    EXPECT_TRUE(sameArea(paintAt(0.0), expectedText("0%"), textBox));
}

TEST_F(CircularProgressTest, OutOfRangeShowsTheWaitAnimationInsteadOfTheRing)
{
    // One value above the range and one below; -1.0 is also the value of a new progress, as the
    // last check shows.
    for (const auto value : {1.2, -1.0})
    {
        SCOPED_TRACE(value);
        const auto image = paintAt(value);
        EXPECT_FALSE(anyPixel(image, isGreen));
        EXPECT_FALSE(
            anyPixel(image, [](juce::Colour c) { return c.getAlpha() > 128 && c.getBrightness() > 0.9f; }))
            << "no white percentage";
        EXPECT_TRUE(anyPixel(
            image, [](juce::Colour c)
            { return c.getAlpha() > 200 && sameArgb(c.withAlpha(1.0f), Palette::spinnerColour, 3); }));
    }
    EXPECT_DOUBLE_EQ(CircularProgress{}.getProgress(), -1.0);
}

TEST_F(CircularProgressTest, TimerRunsWhileVisibleAndStopsOnceHidden)
{
    EXPECT_FALSE(progress.isTimerRunning());
    paintAt(0.3);
    EXPECT_TRUE(progress.isTimerRunning());
    progress.timerCallback();
    EXPECT_TRUE(progress.isTimerRunning());

    progress.setVisible(false);
    // Hiding is noticed at the next tick, so the callback has to run before the timer is expected
    // to have stopped.
    progress.timerCallback();
    EXPECT_FALSE(progress.isTimerRunning());

    progress.setVisible(true);
    paintAt(0.3);
    EXPECT_TRUE(progress.isTimerRunning());
}

TEST_F(CircularProgressTest, IgnoresClicks)
{
    // Both start as true, so the checks fail if the call leaves them untouched.
    bool self = true;
    bool children = true;
    progress.getInterceptsMouseClicks(self, children);
    EXPECT_FALSE(self);
    EXPECT_FALSE(children);
}

TEST(SpinnerTest, DrawsTheWaitAnimationAndStopsWhenHidden)
{
    Spinner spinner;
    spinner.setSize(40, 40);
    spinner.setVisible(true);
    const auto image = paintToImage(spinner);
    EXPECT_TRUE(
        anyPixel(image, [](juce::Colour c)
                 { return c.getAlpha() > 200 && sameArgb(c.withAlpha(1.0f), Palette::spinnerColour, 3); }));
    EXPECT_TRUE(spinner.isTimerRunning());
    spinner.setVisible(false);
    // As with the ring, one tick after hiding is what ends the animation.
    spinner.timerCallback();
    EXPECT_FALSE(spinner.isTimerRunning());
}

} // namespace
} // namespace kvex::sevo::ui
