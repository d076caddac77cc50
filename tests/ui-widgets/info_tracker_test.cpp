/*
 * Checks the search for the component that has a help entry under a point, and the tracker that
 * turns successive pointer positions into an entry, the defaults or no change. A small tree of
 * overlapping components serves both fixtures, and the second adds a tracker that searches the
 * same window. The tracker remembers the element it found last, so the outcome of a step depends
 * on the steps before it and the order of calls within a test matters.
 */
#include "application/ui/toolkit/InfoTracker.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
using kvex::sevo::ui::findInfoComponent;
using kvex::sevo::ui::InfoTracker;
using Outcome = InfoTracker::Outcome;

// Both properties are needed for an element to answer; one with a title alone is passed over.
void describe(juce::Component& component, const juce::String& title, const juce::String& message)
{
    component.getProperties().set("infoTitle", title);
    component.getProperties().set("infoMessage", message);
}

// A window with a group of elements, a help entry on the group, and a stand-in for the panel.
class InfoSearchTest : public testing::Test
{
protected:
    InfoSearchTest()
    {
        window.setBounds(0, 0, 400, 300);
        window.setVisible(true);
        window.addAndMakeVisible(group);
        group.setBounds(10, 10, 200, 200);
        describe(group, "Group", "The group");
        // The order of adding is the stacking order: a sibling added later lies in front, so the
        // front element covers the back one where they overlap.
        for (auto* element : {&back, &front})
        {
            group.addAndMakeVisible(*element);
        }
        back.setBounds(0, 0, 100, 100);
        // Bounds are relative to the group at (10, 10). In the window the back element spans 10 to
        // 109 and the front one 60 to 159 on both axes, so (70, 70) is in both, (20, 20) only in
        // the back one and (140, 140) only in the front one.
        front.setBounds(50, 50, 100, 100);
        describe(back, "Back", "The back element");
        describe(front, "Front", "The front element");
        window.addAndMakeVisible(panel);
        panel.setBounds(250, 0, 150, 300);
    }

    juce::Component window;
    juce::Component group;
    juce::Component back;
    juce::Component front;
    juce::Component panel;
};

TEST_F(InfoSearchTest, TheFrontOfTwoOverlappingSiblingsWins)
{
    EXPECT_EQ(findInfoComponent(window, {70, 70}), &front); // inside both
    EXPECT_EQ(findInfoComponent(window, {20, 20}), &back);  // only the back one
    EXPECT_EQ(findInfoComponent(window, {200, 200}), &group);
    // This point is on the panel, and neither the panel nor the window has an entry.
    EXPECT_EQ(findInfoComponent(window, {300, 100}), nullptr);
}

TEST_F(InfoSearchTest, AHiddenElementAndItsChildrenNeverAnswer)
{
    juce::Component inner;
    describe(inner, "Inner", "Inside the front element");
    front.addAndMakeVisible(inner);
    inner.setBounds(0, 0, 100, 100);
    EXPECT_EQ(findInfoComponent(window, {70, 70}), &inner);

    front.setVisible(false);
    // The inner element still has its own visible flag set; it drops out because its parent is
    // hidden.
    EXPECT_EQ(findInfoComponent(window, {70, 70}), &back);
    EXPECT_EQ(findInfoComponent(window, {140, 140}), &group);
}

TEST_F(InfoSearchTest, ATitleOnlyElementIsSkippedForWhatLiesBelowThenItsAncestors)
{
    front.getProperties().remove("infoMessage");
    EXPECT_EQ(findInfoComponent(window, {70, 70}), &back) << "the element below answers";
    EXPECT_EQ(findInfoComponent(window, {140, 140}), &group) << "then the ancestor";

    juce::Component titleOnlyChild;
    titleOnlyChild.getProperties().set("infoTitle", "Only a title");
    front.addAndMakeVisible(titleOnlyChild);
    titleOnlyChild.setBounds(0, 0, 100, 100);
    // The child and its parent both lack a message here, so the search climbs two levels to the
    // group.
    EXPECT_EQ(findInfoComponent(window, {140, 140}), &group);
}

class InfoWalkTest : public InfoSearchTest
{
protected:
    // Part of the derived fixture, so the panel and window it refers to are built before it and
    // destroyed after it.
    InfoTracker tracker{panel, [this]
                        {
                            return std::vector<juce::Component*>{&window};
                        }};
};

TEST_F(InfoWalkTest, PointerOntoThePanelShowsTheDefaultsAndBackOntoTheSameElementKeepsThem)
{
    auto step = tracker.step({70, 70});
    ASSERT_EQ(step.outcome, Outcome::entry);
    EXPECT_EQ(step.title, "Front");
    EXPECT_EQ(step.message, "The front element");

    EXPECT_EQ(tracker.step({75, 75}).outcome, Outcome::unchanged) << "still the same element";

    EXPECT_EQ(tracker.step({300, 10}).outcome, Outcome::defaults) << "over the panel";
    EXPECT_EQ(tracker.getCurrent(), &front) << "the panel does not forget the element";

    // The element is still the remembered one, so coming back to it is no change. Only a different
    // element brings an entry again, as the next step shows.
    EXPECT_EQ(tracker.step({70, 70}).outcome, Outcome::unchanged) << "defaults stay over the same element";

    step = tracker.step({20, 20});
    ASSERT_EQ(step.outcome, Outcome::entry);
    EXPECT_EQ(step.title, "Back");
}

TEST_F(InfoWalkTest, NothingUnderThePointerShowsTheDefaultsOnce)
{
    ASSERT_EQ(tracker.step({70, 70}).outcome, Outcome::entry);
    // Right of and below the group, which ends at 209, and left of the panel, which starts at 250:
    // only the bare window is here.
    EXPECT_EQ(tracker.step({230, 250}).outcome, Outcome::defaults);
    EXPECT_EQ(tracker.getCurrent(), nullptr);
    EXPECT_EQ(tracker.step({235, 250}).outcome, Outcome::unchanged);
}

TEST_F(InfoWalkTest, ADeletedOrHiddenElementIsLookedForAgainInTheWindows)
{
    auto transient = std::make_unique<juce::Component>();
    describe(*transient, "Transient", "Soon gone");
    window.addAndMakeVisible(*transient);
    transient->setBounds(220, 220, 20, 20);
    ASSERT_EQ(tracker.step({225, 225}).title, "Transient");

    transient.reset();
    // The remembered element must turn null with the component's deletion, or the next step would
    // use a dangling pointer.
    EXPECT_EQ(tracker.getCurrent(), nullptr);
    EXPECT_EQ(tracker.step({225, 225}).outcome, Outcome::unchanged) << "nothing then and nothing now";

    ASSERT_EQ(tracker.step({70, 70}).title, "Front");
    // Unlike the deleted one, this element still exists, so the tracker has to notice that it no
    // longer shows and search again at the same point.
    front.setVisible(false);
    EXPECT_EQ(tracker.step({70, 70}).title, "Back");
}

TEST_F(InfoWalkTest, WindowsAreSearchedFromTheFrontOneBack)
{
    juce::Component upper;
    upper.setBounds(0, 0, 400, 300);
    upper.setVisible(true);
    juce::Component hiddenWindow;
    hiddenWindow.setBounds(0, 0, 400, 300);
    describe(hiddenWindow, "Hidden window", "Not shown");
    hiddenWindow.setVisible(false);
    describe(upper, "Upper window", "In front");
    // The list runs from front to back. The hidden window comes first and has an entry, so it
    // would answer if visibility were not checked.
    InfoTracker layered{panel, [&]
                        {
                            return std::vector<juce::Component*>{&hiddenWindow, &upper, &window};
                        }};
    EXPECT_EQ(layered.step({70, 70}).title, "Upper window");

    // Removes the entry but leaves the window visible and over the point, so the search has to go
    // on to the next window.
    upper.getProperties().clear();
    EXPECT_EQ(layered.step({70, 70}).title, "Front") << "a window without an answer lets the next one answer";
}

} // namespace
