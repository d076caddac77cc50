/*
 * Tests the GUI test helpers themselves: the message pump, painting with pixel checks, and mouse
 * input through a window's peer. The first two tests need only a message thread, while the last
 * puts a window on the desktop and so needs a display. Small local components supply known colours
 * and record the presses they receive.
 */
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace kvex::sevo::test
{
namespace
{

TEST(GuiSupportTest, PumpUntilDeliversPostedCallsAndGivesUpAfterItsTimeout)
{
    bool delivered = false;
    juce::MessageManager::callAsync([&] { delivered = true; });
    EXPECT_TRUE(pumpUntil([&] { return delivered; }));
    // The predicate never holds, so the 1 ms deadline is the only way out of the loop.
    EXPECT_FALSE(pumpUntil([] { return false; }, std::chrono::milliseconds(1)));
}

class TwoColours : public juce::Component
{
public:
    void paint(juce::Graphics& g) override
    {
        g.fillAll(juce::Colours::red);
        g.setColour(juce::Colours::blue);
        g.fillRect(10, 5, 20, 10);
    }
};

TEST(GuiSupportTest, PaintsAComponentAndProbesItsPixels)
{
    TwoColours component;
    component.setSize(40, 20);
    const auto picture = paintToImage(component);
    ASSERT_EQ(picture.getBounds(), juce::Rectangle<int>(0, 0, 40, 20));
    EXPECT_TRUE(pixelIs(picture, 0, 0, juce::Colours::red));
    EXPECT_TRUE(regionIs(picture, {10, 5, 20, 10}, juce::Colours::blue));
    // One pixel further left the area takes in column 9, which is still red, so one wrong column
    // must fail the whole region.
    EXPECT_FALSE(regionIs(picture, {9, 5, 20, 10}, juce::Colours::blue));
    EXPECT_FALSE(pixelIs(picture, 40, 0, juce::Colours::red)); // outside
    EXPECT_EQ(argbText(juce::Colour(0x80102030)), "0x80102030");

    const auto doubled = paintToImage(component, 2.0f);
    EXPECT_EQ(doubled.getWidth(), 80);
    // At scale 2 the blue rectangle starts at (20, 10), which puts (21, 11) just inside it.
    EXPECT_TRUE(pixelIs(doubled, 21, 11, juce::Colours::blue));
}

class PressRecorder : public juce::Component
{
public:
    void mouseDown(const juce::MouseEvent& event) override { downAt = event.position; }
    void mouseUp(const juce::MouseEvent&) override { released = true; }

    juce::Point<float> downAt{-1.0f, -1.0f};
    bool released = false;
};

TEST(GuiSupportTest, DrivesAWindowOnTheDesktopThroughItsPeer)
{
    ASSERT_GT(juce::Desktop::getInstance().getDisplays().displays.size(), 0) << "needs a display (xvfb)";
    auto window = std::make_unique<PressRecorder>();
    window->setBounds(100, 100, 200, 100);
    window->addToDesktop(0);
    window->setVisible(true);
    ASSERT_TRUE(pumpUntil([&] { return window->isShowing(); }));

    const juce::ModifierKeys left(juce::ModifierKeys::leftButtonModifier);
    // JUCE derives presses and releases from the change of buttons between events, hence the
    // order: no button, left held, no button.
    ASSERT_TRUE(sendMouse(*window, {20.0f, 30.0f}, {}));
    ASSERT_TRUE(sendMouse(*window, {20.0f, 30.0f}, left));
    ASSERT_TRUE(sendMouse(*window, {20.0f, 30.0f}, {}));
    EXPECT_EQ(window->downAt, juce::Point<float>(20.0f, 30.0f));
    EXPECT_TRUE(window->released);
}

} // namespace
} // namespace kvex::sevo::test
