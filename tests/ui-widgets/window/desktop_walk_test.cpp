/*
 * Places two overlapping windows on the desktop and asks an InfoTracker which one it finds at
 * chosen screen points. The answers must follow the stacking order where the windows overlap and
 * plain bounds elsewhere, so the test changes the order between steps.
 */
#include "application/ui/toolkit/InfoTracker.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::InfoTracker;
using Outcome = InfoTracker::Outcome;

// A described top-level window on the virtual display.
struct DesktopWindow
{
    DesktopWindow(const juce::String& title, juce::Rectangle<int> screenBounds)
    {
        component.getProperties().set("infoTitle", title);
        component.getProperties().set("infoMessage", "The " + title + " window");
        component.setBounds(screenBounds);
        component.addToDesktop(0);
        component.setVisible(true);
    }
    ~DesktopWindow() { component.removeFromDesktop(); }

    juce::Component component;
};

TEST(DesktopWalkTest, TheFrontWindowUnderThePointerAnswersFirst)
{
    juce::Component panel; // not on screen: never under the pointer
    DesktopWindow back("Back", {100, 100, 300, 200});
    // Back covers x 100 to 399 and y 100 to 299, Front x 200 to 499 and y 150 to 349. Thus (250,
    // 200) lies in both, (120, 120) only in Back and (450, 300) only in Front.
    DesktopWindow front("Front", {200, 150, 300, 200});
    ASSERT_TRUE(pumpUntil([&] { return back.component.isShowing() && front.component.isShowing(); }));
    // False leaves the keyboard focus alone; only the stacking order matters here.
    front.component.toFront(false);

    InfoTracker tracker(panel); // the desktop's own windows
    EXPECT_EQ(tracker.step({250, 200}).title, "Front") << "both windows lie under the pointer";
    EXPECT_EQ(tracker.step({120, 120}).title, "Back");

    back.component.toFront(false);
    EXPECT_EQ(tracker.step({450, 300}).title, "Front") << "only the front one lies there";
    EXPECT_EQ(tracker.step({250, 200}).title, "Back") << "brought to the front";
    EXPECT_EQ(tracker.step({1500, 900}).outcome, Outcome::defaults) << "no window there";
}

} // namespace
