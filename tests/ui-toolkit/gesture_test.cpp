/*
 * Checks how mouse input turns into clicks, hover changes, context menu requests and plain press
 * and release signals. The fixture tests send positions and button states to a real window, and
 * JUCE derives enter, exit, press and release from the difference to the previous state, so the
 * order of the moves matters. The panel's own gestures report through its click signal and its
 * hovered property, while other listeners can be attached beside them. The last tests call the
 * gesture handlers directly with events built by hand.
 */
#include "application/ui/toolkit/ClickGesture.h"
#include "application/ui/toolkit/ContextMenuGesture.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/HoverGesture.h"
#include "application/ui/toolkit/RawMouseEvents.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

using juce::ModifierKeys;

const ModifierKeys none;
const ModifierKeys left(ModifierKeys::leftButtonModifier);
const ModifierKeys right(ModifierKeys::rightButtonModifier);
const ModifierKeys shiftLeft(ModifierKeys::leftButtonModifier | ModifierKeys::shiftModifier);
const ModifierKeys shift(ModifierKeys::shiftModifier);

// A window on the (virtual) desktop holding a panel at (50, 50, 200, 100) with one child at
// (10, 10, 50, 30) inside it, and a sibling of the panel at (300, 50, 50, 50). Events go in through
// the window's peer, so JUCE's own dispatch decides who hears what.
class GestureTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        window.setBounds(100, 100, 400, 300);
        window.addAndMakeVisible(*panel);
        panel->setBounds(50, 50, 200, 100);
        panel->addAndMakeVisible(child);
        child.setBounds(10, 10, 50, 30);
        window.addAndMakeVisible(sibling);
        sibling.setBounds(300, 50, 50, 50);
        // Connected before anything a test adds, and gone with the panel, since the signal belongs
        // to the panel's gesture.
        panel->getClickGesture().clicked.connect([this] { ++clicks; });
        window.addToDesktop(0);
        window.setVisible(true);
        ASSERT_TRUE(test::pumpUntil([this] { return window.isShowing(); }));
        // Parks the mouse on bare window, left of and above the panel, so that tests start
        // unhovered and the first move onto the panel counts as an entry.
        moveTo({5.0f, 5.0f});
    }

    void TearDown() override
    {
        // JUCE's mouse state outlives the window, so a button still held after a failed test is
        // released here. This needs the window's peer and must come before the removal from the
        // desktop.
        moveTo({5.0f, 5.0f}, none);
        window.removeFromDesktop();
    }

    // Positions are in the window.
    void moveTo(juce::Point<float> position, ModifierKeys modifiers = none)
    {
        ASSERT_TRUE(test::sendMouse(window, position, modifiers));
    }

    // Sends four states: arrive without a button, press, drag, release. Arriving first keeps the
    // press from looking like a drag from the previous position. held must contain a button, and
    // keysOnRelease must not; a Shift-click passes shiftLeft and shift, so Shift is down
    // throughout.
    void click(juce::Point<float> at, ModifierKeys held, juce::Point<float> releaseAt,
               ModifierKeys keysOnRelease)
    {
        moveTo(at, keysOnRelease);
        moveTo(at, held);
        moveTo(releaseAt, held);
        moveTo(releaseAt, keysOnRelease);
    }

    juce::Component window;
    // Held by pointer so that a test can delete it midway. child and sibling are plain members and
    // survive that.
    std::unique_ptr<CorvaneComponent> panel = std::make_unique<CorvaneComponent>();
    juce::Component child;
    juce::Component sibling;
    int clicks = 0;
};

// In window coordinates the panel covers x 50 to 249, y 50 to 149, and the child x 60 to 109, y 60
// to 89. So (200, 120) hits the panel alone, (70, 70) the child, (320, 70) the sibling and (20,
// 20) the bare window.
struct ClickCase
{
    const char* name;
    juce::Point<float> pressAt;
    ModifierKeys held;
    juce::Point<float> releaseAt;
    ModifierKeys keysOnRelease;
    bool disableChild;
    int clicks;
};

TEST_F(GestureTest, ClicksFromTheWindowSystem)
{
    // Press and release must fall on the same component: (150, 120) is still on the panel, but
    // outside the child pressed at (70, 70), so that row expects no click.
    const std::vector<ClickCase> cases{
        {"left click on the panel", {200, 120}, left, {200, 120}, none, false, 1},
        {"left click on its child", {70, 70}, left, {75, 72}, none, false, 1},
        {"Shift-click", {200, 120}, shiftLeft, {200, 120}, shift, false, 0},
        {"right click", {200, 120}, right, {200, 120}, none, false, 0},
        {"released outside the pressed child", {70, 70}, left, {150, 120}, none, false, 0},
        {"released outside the panel", {200, 120}, left, {20, 20}, none, false, 0},
        {"pressed and released on a disabled child", {70, 70}, left, {70, 70}, none, true, 0},
        {"press begun elsewhere", {320, 70}, left, {200, 120}, none, false, 0},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The rows share one fixture, so the child's state and the counter are set afresh for
        // each.
        child.setEnabled(!c.disableChild);
        clicks = 0;
        click(c.pressAt, c.held, c.releaseAt, c.keysOnRelease);
        EXPECT_EQ(clicks, c.clicks);
    }
}

TEST_F(GestureTest, AClickHandlerMayDeleteThePanel)
{
    // Destroys the gesture and its signal while that signal is being emitted; the fixture's
    // counter must still have been called once.
    panel->getClickGesture().clicked.connect([this] { panel.reset(); });
    click({200, 120}, left, {200, 120}, none);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(panel, nullptr);
    click({200, 120}, left, {200, 120}, none); // the window alone now
}

TEST_F(GestureTest, HoveredFollowsTheMouseOverThePanelAndItsChildren)
{
    std::vector<bool> changes;
    panel->hovered.connect([&](const bool& h) { changes.push_back(h); });
    moveTo({200, 120});
    EXPECT_TRUE(panel->hovered.value);
    moveTo({70, 70}); // onto the child: exit, then enter
    EXPECT_TRUE(panel->hovered.value);
    moveTo({20, 20});
    EXPECT_FALSE(panel->hovered.value);
    // Crossing onto the child gives a brief false and then true, although the mouse never left the
    // panel's area. A slot that reacts to false at once will see it.
    EXPECT_EQ(changes, (std::vector<bool>{true, false, true, false}));
}

TEST_F(GestureTest, APanelDeletedWhileTheMouseIsOverItsChildLeavesNothingBehind)
{
    moveTo({70, 70});
    ASSERT_TRUE(panel->hovered.value);
    // The child loses its parent here but lives on, so the later events at (80, 80) land on the
    // bare window.
    panel.reset();
    moveTo({80, 80});
    click({80, 80}, left, {80, 80}, none);
    EXPECT_EQ(clicks, 0);
}

TEST_F(GestureTest, ContextMenuAndRawEventsHearEveryButton)
{
    ContextMenuGesture menu;
    RawMouseEvents raw;
    // The true asks for events of nested children too; without it the press on the child at (70,
    // 70) would go unheard.
    panel->addMouseListener(&menu, true);
    panel->addMouseListener(&raw, true);
    std::vector<juce::Point<int>> requests;
    std::vector<std::string> rawEvents;
    menu.requested.connect([&](juce::Point<int> at) { requests.push_back(at); });
    raw.pressed.connect([&] { rawEvents.push_back("pressed"); });
    raw.released.connect([&] { rawEvents.push_back("released"); });

    click({70, 70}, right, {70, 70}, none);
    click({200, 120}, ModifierKeys(ModifierKeys::rightButtonModifier | ModifierKeys::ctrlModifier),
          {200, 120}, none);
    click({200, 120}, left, {200, 120}, none);
    // Requests carry screen positions, not positions within the panel or child, hence the window's
    // origin is added to each expected point.
    const auto origin = window.getScreenPosition();
    EXPECT_EQ(requests, (std::vector<juce::Point<int>>{origin + juce::Point<int>(70, 70),
                                                       origin + juce::Point<int>(200, 120)}));
    EXPECT_EQ(rawEvents, (std::vector<std::string>{"pressed", "released", "pressed", "released", "pressed",
                                                   "released"}));
    // The panel keeps plain pointers to its listeners and outlives these two locals, so they must
    // be taken off before the test returns.
    panel->removeMouseListener(&menu);
    panel->removeMouseListener(&raw);
}

// The gesture alone, with events made by hand: the cases the window system does not produce.
TEST(ClickGestureTest, AReleaseOfAnotherPressLeavesItArmed)
{
    juce::Component target;
    target.setSize(50, 50);
    ClickGesture gesture;
    int clicks = 0;
    gesture.clicked.connect([&] { ++clicks; });
    const juce::Time pressTime(5000);
    gesture.mouseDown(test::mouseEvent(target, {5, 5}, left, &target, pressTime));
    // The press time tells presses apart: 6000 does not match the armed 5000, so this release is
    // ignored and must leave the gesture waiting for its own.
    gesture.mouseUp(test::mouseEvent(target, {5, 5}, left, &target, juce::Time(6000)));
    EXPECT_EQ(clicks, 0);
    gesture.mouseUp(test::mouseEvent(target, {5, 5}, left, &target, pressTime));
    EXPECT_EQ(clicks, 1);
    gesture.mouseUp(test::mouseEvent(target, {5, 5}, left, &target, pressTime)); // disarmed
    EXPECT_EQ(clicks, 1);
    gesture.mouseDown(test::mouseEvent(target, {5, 5}, left, nullptr, pressTime));
    // With no component to measure against, the position is not held against the click, even at
    // (500, 500) on a target of 50 by 50.
    gesture.mouseUp(test::mouseEvent(target, {500, 500}, left, nullptr, pressTime)); // names no component
    EXPECT_EQ(clicks, 2);
}

TEST(HoverGestureTest, RepeatedEventsEmitOnce)
{
    juce::Component target;
    HoverGesture gesture;
    int emissions = 0;
    gesture.hovered.connect([&](const bool&) { ++emissions; });
    const auto event = test::mouseEvent(target, {1, 1}, none, nullptr, juce::Time());
    gesture.mouseEnter(event);
    gesture.mouseEnter(event);
    gesture.mouseExit(event);
    gesture.mouseExit(event);
    // One emission for entering and one for leaving; the repeated enter and exit change nothing.
    EXPECT_EQ(emissions, 2);
}

} // namespace
} // namespace kvex::sevo::ui
