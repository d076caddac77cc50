/*
 * Exercises a panel that paints a background and border and keeps one content component inside
 * them, and an overlay that passes mouse presses and releases on to callbacks. The panel's look is
 * held in observable properties, so a test sets a property and then reads the outcome, either as
 * pixels of a painted image or as the child's bounds. The panel only refers to its content; the
 * tests own it, which lets them delete it first. The overlay is driven by direct calls to its
 * mouse handlers, with no window involved.
 */
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/InterceptorComponent.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvex::sevo::ui
{
namespace
{

using test::paintToImage;
using test::pixelIs;
using test::regionIs;

const juce::Colour black(0xff000000);
const juce::Colour paletteBorder(0xff2b2f30);

// Exposes the content reference for the tests.
class Panel : public CorvaneComponent
{
public:
    // Null both before setContent and once the content has been deleted; the tests check each
    // case.
    juce::Component* contentNow() const { return content.get(); }
};

TEST(CorvaneComponentTest, StartsTransparentWithoutBorderInThePaletteBorderColour)
{
    Panel panel;
    EXPECT_EQ(panel.background.value, juce::Colour(0x00000000));
    EXPECT_EQ(panel.border.value, juce::BorderSize<int>(0));
    EXPECT_EQ(panel.borderColour.value, paletteBorder);
    EXPECT_FALSE(panel.hovered.value);
    EXPECT_EQ(panel.contentNow(), nullptr);
    panel.setSize(20, 10);
    EXPECT_TRUE(regionIs(paintToImage(panel), {0, 0, 20, 10}, juce::Colour(0x00000000)));
}

// The border colour is opaque by default, so a strip painted despite the zero border would show up
// along the edges.
TEST(CorvaneComponentTest, ANoBorderPaintsOnlyTheBackground)
{
    Panel panel;
    panel.setSize(100, 50);
    panel.background.set(juce::Colour(0xff336699));
    EXPECT_TRUE(regionIs(paintToImage(panel), {0, 0, 100, 50}, juce::Colour(0xff336699)));
}

TEST(CorvaneComponentTest, TopAndBottomStripsStopAtTheSideStrips)
{
    // A translucent border colour shows any overlap: twice-painted pixels come out lighter.
    const juce::Colour half(0x80ffffff);
    // The shade of exactly one coat over black: alpha 0x80 gives a grey of about 128 per channel.
    // A second coat would bring it to about 191, so a corner painted by two strips stands out.
    const auto once = black.overlaidWith(half);
    Panel panel;
    panel.setSize(100, 50);
    panel.background.set(black);
    panel.borderColour.set(half);
    panel.border.set(juce::BorderSize<int>(2, 0, 0, 2)); // top, left, bottom, right
    const auto picture = paintToImage(panel);
    EXPECT_TRUE(regionIs(picture, {0, 0, 98, 2}, once, 1));  // top strip, x 0 to 97
    EXPECT_TRUE(regionIs(picture, {98, 0, 2, 50}, once, 1)); // right strip, full height
    EXPECT_TRUE(regionIs(picture, {0, 2, 98, 48}, black));

    // With four different widths a swapped side is noticed too: the top and bottom strips are 100
    // - 4 - 6 = 90 wide, the interior 50 - 3 - 5 = 42 high.
    panel.border.set(juce::BorderSize<int>(3, 4, 5, 6));
    const auto framed = paintToImage(panel);
    EXPECT_TRUE(regionIs(framed, {0, 0, 4, 50}, once, 1));  // left, full height
    EXPECT_TRUE(regionIs(framed, {94, 0, 6, 50}, once, 1)); // right, full height
    EXPECT_TRUE(regionIs(framed, {4, 0, 90, 3}, once, 1));  // top, between the sides
    EXPECT_TRUE(regionIs(framed, {4, 45, 90, 5}, once, 1)); // bottom, between the sides
    EXPECT_TRUE(regionIs(framed, {4, 3, 90, 42}, black));
}

TEST(CorvaneComponentTest, LaysTheContentOutInsideTheBorderAndAgainWhenItChanges)
{
    Panel panel;
    juce::Component child;
    panel.setContent(&child);
    EXPECT_TRUE(child.isVisible());
    EXPECT_EQ(child.getParentComponent(), &panel);
    panel.border.set(juce::BorderSize<int>(4, 8, 4, 8));
    panel.setSize(100, 50);
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(8, 4, 84, 42));
    // No resize follows, so the border change itself must trigger the layout: 100 - 2 - 4 = 94
    // wide, 50 - 1 - 3 = 46 high.
    panel.border.set(juce::BorderSize<int>(1, 2, 3, 4));
    EXPECT_EQ(child.getBounds(), juce::Rectangle<int>(2, 1, 94, 46));
}

TEST(CorvaneComponentTest, SettingTheCurrentContentAgainDoesNothing)
{
    Panel panel;
    juce::Component child;
    juce::Component other;
    panel.setContent(&child);
    panel.addAndMakeVisible(other); // now on top of the content
    // Taking the child out and adding it again would move it above other, to index 1.
    panel.setContent(&child);
    EXPECT_EQ(panel.getIndexOfChildComponent(&child), 0);
    EXPECT_EQ(panel.getNumChildComponents(), 2);
}

TEST(CorvaneComponentTest, AContentDeletedFirstIsNoLongerLaidOut)
{
    Panel panel;
    auto child = std::make_unique<juce::Component>();
    panel.setContent(child.get());
    child.reset();
    EXPECT_EQ(panel.contentNow(), nullptr);
    // Both layout triggers, a resize and a border change, run with the content gone and must not
    // touch the dead component.
    panel.setSize(30, 30);
    panel.border.set(juce::BorderSize<int>(1));
}

TEST(InterceptorComponentTest, HandsPressesAndReleasesToItsCallbacksWhenSet)
{
    InterceptorComponent interceptor;
    interceptor.setSize(50, 50);
    const auto press = test::mouseEvent(interceptor, {5.0f, 5.0f},
                                        juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                        &interceptor, juce::Time(1000));
    interceptor.mouseDown(press); // no callbacks yet: nothing happens
    interceptor.mouseUp(press);
    int downs = 0;
    int ups = 0;
    interceptor.onMouseDown = [&](const juce::MouseEvent& e)
    {
        ++downs;
        EXPECT_EQ(e.position, juce::Point<float>(5.0f, 5.0f));
    };
    // onMouseUp is still unset here: each callback works without the other.
    interceptor.mouseDown(press);
    EXPECT_EQ(downs, 1);
    interceptor.onMouseUp = [&](const juce::MouseEvent&)
    {
        ++ups;
    };
    interceptor.mouseUp(press);
    EXPECT_EQ(ups, 1);
    // The overlay paints nothing, so whatever lies beneath it stays visible.
    EXPECT_TRUE(regionIs(paintToImage(interceptor), {0, 0, 50, 50}, juce::Colour(0x00000000)));
}

} // namespace
} // namespace kvex::sevo::ui
