/*
 * Drives the help panel through its fold state and through explicit pointer steps, and checks the
 * texts, layout, usage events and repaints that follow. While folded the panel keeps its default
 * texts; once unfolded, a step shows the entry of the element under the given point. Each fold or
 * unfold also sends a usage event that arrives later, so the fixture counts the changes and waits
 * for as many reports before the next test starts. The recorder of those events is shared by the
 * tests and cleared when a fixture is built.
 */
#include "app-support/AnalyticsRecorder.h"
#include "application/assets/AssetCatalog.h"
#include "application/support/ScopedConnection.h"
#include "application/ui/toolkit/InfoView.h"
#include "support/InCodeResources.h"
#include "ui-support/GuiTest.h"
#include "ui-support/RepaintRecorder.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
using kvex::sevo::ui::AssetCatalog;
using kvex::sevo::ui::InfoView;
using kvex::test::AnalyticsRecorder;

void describe(juce::Component& component, const juce::String& title, const juce::String& message)
{
    component.getProperties().set("infoTitle", title);
    component.getProperties().set("infoMessage", message);
}

// A window holding the panel (on the right) and two described elements.
class InfoViewTest : public testing::Test
{
protected:
    InfoViewTest()
    {
        window.setBounds(0, 0, 800, 600);
        window.setVisible(true);
        window.addAndMakeVisible(panel);
        // Spans x from 380 to 799, so a step to (500, 100) is on the panel, while (20, 20) falls
        // on the knob and (20, 210) on the button.
        panel.setBounds(380, 0, 420, 300);
        for (auto* element : {&knob, &button})
        {
            window.addAndMakeVisible(*element);
        }
        knob.setBounds(10, 10, 100, 100);
        button.setBounds(10, 200, 100, 40);
        describe(knob, "Gain", "Sets the input level.");
        describe(button, "Save", "Saves the preset.");
        // The recorder outlives the fixture; without this, reports from earlier tests would count
        // here.
        AnalyticsRecorder::instance().clear();
    }

    // Every fold and unfold reports asynchronously: wait for this test's reports, so that none
    // arrives during a later test.
    void TearDown() override
    {
        auto& recorder = AnalyticsRecorder::instance();
        EXPECT_TRUE(recorder.waitForCount("InfoView Opened", opens));
        EXPECT_TRUE(recorder.waitForCount("InfoView Closed", closes));
    }

    // Declared before the panel, which is built from it and must be gone before it.
    AssetCatalog catalog{kvex::test::widgetResources(0)};
    juce::Component window;
    InfoView panel{catalog, [this]
                   {
                       return std::vector<juce::Component*>{&window};
                   }};
    juce::Component knob;
    juce::Component button;
    // The number of reports TearDown waits for. The counts follow the panel's own changes, so a
    // test may fold it as often as it likes without stating a number.
    std::size_t opens = 0;
    std::size_t closes = 0;
    // Declared last, so it disconnects first, before the counters it writes and the panel whose
    // signal it listens to are destroyed.
    kvex::sevo::ui::ScopedConnection folds =
        panel.unfolded.connect([this](bool open) { ++(open ? opens : closes); });
};

TEST_F(InfoViewTest, StartsFoldedWithItsOwnTextsAndFollowsAHoveringPointer)
{
    EXPECT_FALSE(panel.unfolded.value);
    EXPECT_EQ(panel.getTitle(), "Info View");
    EXPECT_EQ(panel.getMessage(), InfoView::defaultMessage);
    EXPECT_TRUE(panel.getArrowUp().isVisible());
    EXPECT_FALSE(panel.getArrowDown().isVisible());
    // The expected value is asked of the machine the test runs on, because a main pointer that is
    // a touch can't hover.
    EXPECT_EQ(panel.isFollowingPointer(), juce::Desktop::getInstance().getMainMouseSource().canHover());
}

TEST_F(InfoViewTest, FoldedPanelKeepsItsOwnTexts)
{
    // The knob is under this point and has an entry, so only the folded state keeps the defaults
    // on show.
    panel.step({20, 20});
    EXPECT_EQ(panel.getTitle(), "Info View");
    EXPECT_EQ(panel.getMessage(), InfoView::defaultMessage);
}

TEST_F(InfoViewTest, UnfoldedPanelDescribesTheElementUnderThePointer)
{
    panel.unfolded.set(true);
    EXPECT_FALSE(panel.getArrowUp().isVisible());
    EXPECT_TRUE(panel.getArrowDown().isVisible());

    panel.step({20, 20});
    EXPECT_EQ(panel.getTitle(), "Gain");
    EXPECT_EQ(panel.getMessage(), "Sets the input level.");

    panel.step({500, 100}); // onto the panel
    EXPECT_EQ(panel.getTitle(), "Info View");
    EXPECT_EQ(panel.getMessage(), InfoView::defaultMessage);

    panel.step({30, 30}); // back onto the same element
    EXPECT_EQ(panel.getTitle(), "Info View") << "the defaults stay until another element";

    panel.step({20, 210});
    EXPECT_EQ(panel.getTitle(), "Save");
    EXPECT_EQ(panel.getMessage(), "Saves the preset.");

    panel.step({300, 500}); // nothing there
    EXPECT_EQ(panel.getTitle(), "Info View");

    panel.unfolded.set(false);
    // The button has an entry and was shown earlier at this very point; folding is what holds it
    // back now.
    panel.step({20, 210});
    EXPECT_EQ(panel.getTitle(), "Info View") << "folded again";
}

TEST_F(InfoViewTest, LayoutOfHeaderArrowsAndMessage)
{
    EXPECT_EQ(panel.getHeaderButton().getBounds(), juce::Rectangle<int>(0, 0, 420, 44));
    // Centred in the header of height 44: (44 - 24) / 2 = 10 above and below. On the right, 420 -
    // 387 - 24 leaves a margin of 9.
    EXPECT_EQ(panel.getArrowUp().getBounds(), juce::Rectangle<int>(387, 10, 24, 24));
    EXPECT_EQ(panel.getArrowDown().getBounds(), juce::Rectangle<int>(387, 10, 24, 24));
    // Starts as true so that a false can only have come from the call. The arrow lies over the
    // header button and has to let clicks through to it.
    bool clicks = true;
    bool childClicks = true;
    panel.getArrowUp().getInterceptsMouseClicks(clicks, childClicks);
    EXPECT_FALSE(clicks);
}

TEST_F(InfoViewTest, EachFoldAndUnfoldSendsExactlyOneUsageEvent)
{
    auto& recorder = AnalyticsRecorder::instance();
    panel.getHeaderButton().triggerClick();
    // triggerClick() only posts the click, so the state changes once messages have been pumped.
    // Without the wait the second click could be posted before the first has taken effect.
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return panel.unfolded.value; }));
    panel.getHeaderButton().triggerClick();
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return !panel.unfolded.value; }));
    panel.unfolded.set(false); // no change: no event
    ASSERT_TRUE(recorder.waitForCount("InfoView Opened", 1));
    ASSERT_TRUE(recorder.waitForCount("InfoView Closed", 1));
    // Waiting for a count of one would succeed even if a duplicate were still on its way.
    recorder.settle(); // a second report of either would have had time to arrive

    EXPECT_EQ(recorder.count("InfoView Opened"), 1u);
    EXPECT_EQ(recorder.count("InfoView Closed"), 1u);
    const auto opened = recorder.tracked("InfoView Opened");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened.front().properties.empty()) << opened.front().properties.dump();
}

// The panel looks again every 123 ms; a look that finds what is already shown must not repaint,
// or an idle editor redraws the panel for ever.
TEST_F(InfoViewTest, AStepThatChangesNothingRepaintsNothing)
{
    kvex::sevo::test::RepaintRecorder repaints(window);
    // Taken in the coordinates of the top-level window, where the recorder listens, and not in the
    // panel's own.
    const auto panelArea = kvex::sevo::test::boundsInTopLevel(panel);
    panel.step({20, 20});
    panel.step({20, 20});
    EXPECT_EQ(repaints.countMeeting(panelArea), 0) << "folded: the defaults are already shown";

    panel.unfolded.set(true);
    panel.step({20, 20});
    EXPECT_GT(repaints.countMeeting(panelArea), 0) << "the element's entry is shown";
    repaints.clear();
    for (int step = 0; step < 3; ++step)
        panel.step({25 + step, 20});
    EXPECT_EQ(repaints.countMeeting(panelArea), 0) << "still over the same element";

    panel.step({500, 100}); // onto the panel: the defaults come back
    // Going back to the defaults changes the texts and may repaint, so the record is emptied
    // before the step that must leave the panel alone.
    repaints.clear();
    panel.step({500, 110});
    EXPECT_EQ(repaints.countMeeting(panelArea), 0) << "the defaults are shown already";
}

} // namespace
