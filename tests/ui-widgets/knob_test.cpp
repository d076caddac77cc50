/*
 * Checks a rotary knob drawn from a strip of pictures: its interval, the frame chosen for a value,
 * the layout of face and caption, its signals and its overlay. The fixture builds a catalog and a
 * strip from resources made in code, and each knob it hands out reports into the fixture's
 * recording members. Frames are recognised by painting the knob and reading a number back from a
 * pixel, so a knob needs a size before its picture can be checked. A second fixture runs the same
 * setup with an empty strip.
 */
#include "application/assets/AssetCatalog.h"
#include "application/assets/KnobFilmStrip.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/Knob.h"
#include "application/ui/toolkit/KnobGeometry.h"
#include "support/InCodeResources.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
using namespace kvex::sevo::ui;
using namespace kvex::sevo::test;
using kvex::test::probeFrameColour;

// The knob takes its caption position as a plain int: in the layouts below, 1 puts the caption
// under the face and 0 puts it over the face.
constexpr int below = 1;
constexpr int above = 0;

// A knob on a strip of frames drawn in code, with everything it signals recorded.
class KnobTest : public testing::Test
{
protected:
    // With the default of 101 frames, the tested values land on round frame numbers, for example
    // 0.25 on frame 25 and 1.0 on frame 100.
    explicit KnobTest(int frames = 101)
        : catalog(kvex::test::widgetResources(frames))
        , strip(catalog, "probe", 1, 2)
    {
    }

    std::unique_ptr<Knob> makeKnob(int steps, int captionPosition = below, int overlap = 0)
    {
        auto knob = std::make_unique<Knob>("Gain", knobCaptionFont(1, false, false), juce::Colours::white,
                                           captionPosition, overlap, "gain", strip, steps);
        // The callbacks write into this fixture, so a knob must not signal after the fixture is
        // gone. Tests hold their knobs as locals, which end before it does.
        connections.add(knob->interaction.connect([this](bool value) { interactions.push_back(value); }));
        connections.add(knob->doubleClicked.connect([this] { ++doubleClicks; }));
        return knob;
    }

    // The frame the face shows, read from its centre pixel.
    int shownFrame(Knob& knob)
    {
        const juce::Image picture = paintToImage(knob);
        // The face's bounds are relative to its parent and are used directly as picture
        // coordinates, so this relies on the face being a direct child of the knob.
        const auto face = knob.getFaceImage().getBounds();
        const juce::Colour centre = pixelAt(picture, face.getCentreX(), face.getCentreY());
        // A green of 0x80 marks a strip frame, whose red channel carries the frame number. Other
        // colours give -1, so an empty face is not mistaken for frame 0.
        return centre.getGreen() == 0x80 ? centre.getRed() : -1;
    }

    AssetCatalog catalog;
    KnobFilmStrip strip;
    std::vector<bool> interactions;
    int doubleClicks = 0;
    // Declared last so that it is destroyed first, while the members the callbacks write to still
    // exist.
    ScopedConnectionList connections;
};

TEST_F(KnobTest, IntervalFromStepsOrFrames)
{
    ASSERT_EQ(strip.frameCount(), 101);
    // Eleven steps leave ten gaps between 0 and 1, hence 1 / (11 - 1) = 0.1. With 0 steps the
    // frame count is used instead, undiminished: 1 / 101.
    EXPECT_DOUBLE_EQ(makeKnob(11)->getInterval(), 0.1);
    EXPECT_DOUBLE_EQ(makeKnob(0)->getInterval(), 1.0 / 101.0);
    const auto knob = makeKnob(0);
    EXPECT_EQ(knob->getMinimum(), 0.0);
    EXPECT_EQ(knob->getMaximum(), 1.0);
    EXPECT_EQ(knob->getComponentID(), "corvane_knob");
    EXPECT_EQ(knob->getName(), "corvane_knob");
    EXPECT_EQ(knob->getParameterName(), "gain");
    EXPECT_EQ(knob->getSliderStyle(), juce::Slider::RotaryHorizontalVerticalDrag);
    EXPECT_EQ(knob->getTextBoxPosition(), juce::Slider::NoTextBox);
}

TEST_F(KnobTest, ValueChoosesTheFrame)
{
    const auto knob = makeKnob(0);
    knob->setSize(96, 120);
    const std::pair<double, int> cases[] = {{0.0, 0}, {0.5, 50}, {1.0, 100}, {0.25, 25}};
    for (const auto& [value, frame] : cases)
    {
        // Synchronous notification lets the frame be read on the next line without running the
        // message loop.
        knob->setValue(value, juce::sendNotificationSync);
        EXPECT_EQ(knob->getCurrentFrame(), frame) << value;
        // The frame number and the painted pixel are checked separately, so a frame that is chosen
        // but never reaches the picture still fails.
        EXPECT_EQ(shownFrame(*knob), frame) << value;
    }
}

TEST_F(KnobTest, CaptionBelowOrAboveTheFace)
{
    struct LayoutCase
    {
        int position;
        int overlap;
        juce::Rectangle<int> face;
        juce::Rectangle<int> caption;
        juce::Justification justification;
    };
    // The face is a square as wide as the knob, 96 by 96, and the caption gets the remaining 120 -
    // 96 = 24. An overlap of 6 raises the caption's top from 96 to 90 and makes it 30 high, so its
    // bottom stays at 120.
    const LayoutCase cases[] = {
        {below, 0, {0, 0, 96, 96}, {0, 96, 96, 24}, juce::Justification::centredTop},
        {above, 0, {0, 24, 96, 96}, {0, 0, 96, 24}, juce::Justification::centredBottom},
        {below, 6, {0, 0, 96, 96}, {0, 90, 96, 30}, juce::Justification::centredTop},
    };
    for (const auto& c : cases)
    {
        const auto knob = makeKnob(0, c.position, c.overlap);
        knob->setSize(96, 120);
        EXPECT_EQ(knob->getFaceImage().getBounds(), c.face) << c.position << " " << c.overlap;
        EXPECT_EQ(knob->getCaption().getBounds(), c.caption) << c.position << " " << c.overlap;
        EXPECT_EQ(knob->getCaption().getJustificationType(), c.justification);
        EXPECT_EQ(knob->getCaptionPosition(), c.position);
    }
}

TEST_F(KnobTest, ZeroSizedKnobKeepsItsPictureUntilLaidOut)
{
    const auto knob = makeKnob(0);
    knob->setSize(96, 120);
    knob->setValue(0.5, juce::sendNotificationSync);
    ASSERT_EQ(shownFrame(*knob), 50);

    knob->setSize(0, 0);
    knob->setValue(1.0, juce::sendNotificationSync);
    // juce::Image compares shared pixel data and not single pixels, so the face must hold the very
    // picture the strip hands out for frame 50.
    EXPECT_EQ(knob->getFaceImage().getImage(), strip.frame(50)) << "still the picture of 0.5";

    // No value is set here: the layout alone must bring the face up to the 1.0 that was set while
    // the knob had no size.
    knob->setSize(96, 120);
    EXPECT_EQ(shownFrame(*knob), 100);
}

TEST_F(KnobTest, DoubleClickSignalsOnceEachAndKeepsTheValue)
{
    const auto knob = makeKnob(11);
    knob->setSize(96, 120);
    knob->setValue(0.3, juce::sendNotificationSync);
    // Setting 0.3 has already signalled an interaction, which would otherwise be counted with the
    // double-click.
    interactions.clear();

    const auto now = juce::Time::getCurrentTime();
    knob->mouseDoubleClick(
        mouseEvent(*knob, {48, 48}, juce::ModifierKeys::leftButtonModifier, knob.get(), now));
    EXPECT_EQ(interactions, std::vector<bool>{true});
    EXPECT_EQ(doubleClicks, 1);
    // A juce::Slider can be given a value to return to on a double-click, so an unchanged 0.3
    // shows that none is applied here.
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.3);
}

TEST_F(KnobTest, ValueChangeAndTheEndOfADragAreSignalled)
{
    const auto knob = makeKnob(11);
    knob->setSize(96, 120);
    knob->setValue(0.4, juce::sendNotificationSync);
    EXPECT_EQ(interactions, std::vector<bool>{true});
    knob->setValue(0.6, juce::dontSendNotification);
    EXPECT_EQ(interactions.size(), 1u) << "no callback without notification";

    interactions.clear();
    const auto pressed = juce::Time::getCurrentTime();
    knob->mouseDown(mouseEvent(*knob, {48, 48}, juce::ModifierKeys::leftButtonModifier, knob.get(), pressed));
    knob->mouseUp(mouseEvent(*knob, {48, 48}, juce::ModifierKeys(), knob.get(), pressed));
    // Calling back() on an empty vector is undefined, so the test has to stop here if nothing was
    // signalled. Only the last signal is checked; how many come before it is left open.
    ASSERT_FALSE(interactions.empty());
    EXPECT_FALSE(interactions.back()) << "the drag's end";
    EXPECT_EQ(doubleClicks, 0);
}

TEST_F(KnobTest, OverlayPictureShowsOnlyWhileValid)
{
    const auto knob = makeKnob(0);
    knob->setSize(96, 120);
    EXPECT_FALSE(knob->getOverlayImage().isVisible());
    // The picture is cleared to full transparency but is still valid, so the overlay's visibility
    // must follow validity and not content.
    juce::Image legend(juce::Image::ARGB, 8, 8, true);
    knob->setImage(legend);
    EXPECT_TRUE(knob->getOverlayImage().isVisible());
    EXPECT_EQ(knob->getOverlayImage().getBounds(), knob->getFaceImage().getBounds());
    knob->setImage({});
    EXPECT_FALSE(knob->getOverlayImage().isVisible());
}

// A class of its own is needed because TEST_F default-constructs its fixture, which leaves no way
// to pass a frame count from a test.
class FramelessKnobTest : public KnobTest
{
protected:
    FramelessKnobTest()
        : KnobTest(0)
    {
    }
};

TEST_F(FramelessKnobTest, NoStepsAndNoFramesTurnsFreelyWithAnEmptyPicture)
{
    ASSERT_EQ(strip.frameCount(), 0);
    const auto knob = makeKnob(0);
    EXPECT_EQ(knob->getInterval(), 0.0);
    knob->setSize(96, 120);
    knob->setValue(0.37, juce::sendNotificationSync);
    // An interval of 0 means no snapping in juce::Slider, so 0.37 must come back unrounded. The
    // NaN check comes first to give a clearer failure if arithmetic on zero frames spoils the
    // value.
    EXPECT_FALSE(std::isnan(knob->getValue()));
    EXPECT_DOUBLE_EQ(knob->getValue(), 0.37);
    EXPECT_EQ(knob->getCurrentFrame(), -1);
    EXPECT_FALSE(knob->getFaceImage().getImage().isValid());
    paintToImage(*knob); // paints without a frame
}

} // namespace
