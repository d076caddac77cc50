/*
 * Runs a real list view on a recording text model and checks that the two stay in step. Keys and
 * clicks go in through the list, and the model's logs show which signals came out and with which
 * flags; in the other direction the model's selection, row count and edit mode change and the
 * list's rows are inspected. The act flag tells a user's change from one made by code, and the
 * keyboard flag tells a key from a click. Because show and select leave entries of their own,
 * several tests clear a log before the step they measure.
 */
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/ListView.h"
#include "application/ui/toolkit/SimpleListItemObject.h"
#include "application/ui/toolkit/SimpleListViewModel.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using test::paintToImage;
using test::pixelIs;

// A text list that records what the list framework asks of it and what it announces.
class TextListModel : public SimpleListViewModel<SimpleListItemObject>
{
public:
    // Each signal is written to its own log with its arguments unchanged, so a test can check how
    // often it came as well as what it carried.
    TextListModel()
    {
        connections +=
            selectionChanged.connect([this](const juce::SparseSet<int>& rows, bool act, bool keyboard)
                                     { changes.emplace_back(rows, act, keyboard); });
        connections += rowRefused.connect([this](int row, bool flag) { refused.emplace_back(row, flag); });
        connections +=
            rowActivated.connect([this](int row, bool flag) { activated.emplace_back(row, flag); });
    }

    // Replaces every item with a new object and announces it once at the end, so a connected list
    // never refreshes on a half-filled model.
    void setRows(int count)
    {
        items.clear();
        for (int i = 0; i < count; ++i)
            items.push_back(
                std::make_shared<SimpleListItemObject>(SimpleListItemObject{"Row " + std::to_string(i)}));
        modelChanged.emit();
    }

    // Rows 1 and 3 are editable through two different queries, which lets a test see that either
    // of them is enough to make a row editable.
    bool isRowEditable(int row) override { return row == 1; }
    bool isRowEditableSecondary(int row) override { return row == 3; }

    // The base class does the real filling; the override then notes the row and the editable state
    // it was given.
    void fillRow(int row, bool selected, SimpleListItem& item, std::shared_ptr<SimpleListItemObject> object,
                 bool editable) override
    {
        SimpleListViewModel<SimpleListItemObject>::fillRow(row, selected, item, object, editable);
        fills.emplace_back(row, editable);
    }

    // Reached when the list box itself has handled the click, so an empty log means the click was
    // stopped before it got there.
    void listBoxItemClicked(int row, const juce::MouseEvent&) override { clicked.push_back(row); }

    std::vector<std::tuple<juce::SparseSet<int>, bool, bool>> changes;
    std::vector<std::pair<int, bool>> refused;
    std::vector<std::pair<int, bool>> activated;
    std::vector<std::pair<int, bool>> fills;
    std::vector<int> clicked;
    ScopedConnectionList connections;
};

// The model is declared before the list: the list must not outlive it.
struct ListFixture : ::testing::Test
{
    TextListModel model;
    ListView list;

    // Fills the model, sizes the list and then connects the two. The default height fits exactly
    // five rows of 62 pixels; a smaller height or more rows makes the list scroll. It may be
    // called again on a list that is already showing.
    void show(int rows, int height = 5 * 62)
    {
        model.setRows(rows);
        list.setSize(300, height);
        list.setVisible(true);
        list.setModel(&model);
    }

    void press(juce::KeyPress key) { list.keyPressed(key); }

    // A click at the middle of the row as JUCE delivers it: to whatever component the point hits.
    void clickRow(int row)
    {
        const auto area = list.getRowPosition(row, true);
        const auto point = area.getCentre();
        auto* target = list.getComponentAt(point);
        // A row scrolled out of view may have nothing under its centre. The assertion leaves only
        // this helper, so the calling test goes on.
        ASSERT_NE(target, nullptr);
        const auto local = target->getLocalPoint(&list, point).toFloat();
        const auto now = juce::Time::getCurrentTime();
        auto source = juce::Desktop::getInstance().getMainMouseSource();
        // The handlers are called directly, without a message loop. Press and release share one
        // time and place, with a click count of 1 and the dragged flag false, so together they
        // make a single click and not a drag.
        const juce::MouseEvent down(source, local, juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier),
                                    0.0f, 0.0f, 0.0f, 0.0f, 0.0f, target, target, now, local, now, 1, false);
        target->mouseDown(down);
        const juce::MouseEvent up(source, local, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, target,
                                  target, now, local, now, 1, false);
        target->mouseUp(up);
    }

    int lastFromKeyboardRow() const { return std::get<0>(model.changes.back())[0]; }
};

TEST_F(ListFixture, ArrowKeysWrapAroundAndSayTheyCameFromTheKeyboard)
{
    show(5);
    model.select(0, false);
    // Drops the entry that select made, so that the indexes below count only the key presses and
    // the click.
    model.changes.clear();

    // Up from row 0 wraps to row 4, and down from row 4 wraps back to row 0.
    press(juce::KeyPress(juce::KeyPress::upKey));
    ASSERT_EQ(model.changes.size(), 1u);
    EXPECT_EQ(model.getSelectedRow(), 4);
    EXPECT_TRUE(std::get<1>(model.changes[0])) << "act";
    EXPECT_TRUE(std::get<2>(model.changes[0])) << "fromKeyboard";
    EXPECT_EQ(list.getSelectedRow(), 4);

    press(juce::KeyPress(juce::KeyPress::downKey));
    ASSERT_EQ(model.changes.size(), 2u);
    EXPECT_EQ(model.getSelectedRow(), 0);
    EXPECT_TRUE(std::get<1>(model.changes[1]));
    EXPECT_TRUE(std::get<2>(model.changes[1]));
    EXPECT_FALSE(model.isKeyboardChange()) << "the flag is only up during the key";

    // Comes straight after two keys on purpose: a keyboard flag left standing would show up in
    // this click's entry.
    clickRow(2);
    ASSERT_EQ(model.changes.size(), 3u);
    EXPECT_EQ(model.getSelectedRow(), 2);
    EXPECT_TRUE(std::get<1>(model.changes[2]));
    EXPECT_FALSE(std::get<2>(model.changes[2])) << "a click is not from the keyboard";
}

TEST_F(ListFixture, ArrowKeysTravelOnAndDownFromNothingStartsAtTheTop)
{
    show(5);
    // The key moves the selection from none to row 0 and is still returned as unhandled, so the
    // return value does not tell whether anything moved.
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey))) << "parents see the key too";
    EXPECT_EQ(model.getSelectedRow(), 0);
    // A moved selection would be at row 1 after the next key; staying at 0 shows that this setting
    // switches the arrow handling off altogether, not just the wrapping.
    list.wrapAround = false;
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(model.getSelectedRow(), 0) << "without wrap-around the arrows are not handled";
}

TEST_F(ListFixture, ArrowKeysOnAnEmptyList)
{
    // With no rows there is nothing to wrap to, so the selection must stay at -1 instead of being
    // worked out from a count of zero.
    show(0);
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_TRUE(model.changes.empty());
    EXPECT_FALSE(list.keyPressed(juce::KeyPress(juce::KeyPress::upKey)));
    EXPECT_EQ(model.getSelectedRow(), -1);
    EXPECT_EQ(list.getNumSelectedRows(), 0);
}

TEST_F(ListFixture, KeyHandlerSeesKeysFirst)
{
    show(5);
    std::vector<int> seen;
    // Returning true marks the key as consumed. The list then returns true as well and skips its
    // own arrow handling.
    list.keyHandler = [&](const juce::KeyPress& key)
    {
        seen.push_back(key.getKeyCode());
        return true;
    };
    EXPECT_TRUE(list.keyPressed(juce::KeyPress(juce::KeyPress::downKey)));
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(model.changes.empty()) << "a consumed key moves nothing";
}

TEST_F(ListFixture, ProgrammaticSelectScrollsAndIsDisplayOnly)
{
    // Two rows fit, so row 9, at 558 to 620 in the content, starts far below the view.
    show(20, 2 * 62);
    model.select(9, false);
    ASSERT_EQ(model.changes.size(), 1u);
    EXPECT_FALSE(std::get<1>(model.changes[0]));
    EXPECT_EQ(list.getSelectedRow(), 9);
    // With true the position is relative to the list and not to its scrolled content, so a fully
    // visible row lies between 0 and the list's height.
    const auto area = list.getRowPosition(9, true);
    EXPECT_GE(area.getY(), 0);
    EXPECT_LE(area.getBottom(), list.getHeight()) << "row 9 scrolled into view";
}

TEST_F(ListFixture, TheListBoxGivingTheSameSelectionTwiceEmitsOnce)
{
    show(5);
    juce::SparseSet<int> rows;
    // Ranges leave out their end, so this is row 2 alone.
    rows.addRange({2, 3});
    list.setSelectedRows(rows, juce::sendNotification);
    list.setSelectedRows(rows, juce::sendNotification);
    ASSERT_EQ(model.changes.size(), 1u);
    EXPECT_TRUE(std::get<1>(model.changes[0])) << "a change in the list is the user's";
    EXPECT_EQ(model.getSelectedRow(), 2);
}

TEST_F(ListFixture, RefusedRowKeepsTheListBoxSelectionAndIsReportedOnce)
{
    show(5);
    model.select(1, false);
    model.changes.clear();
    // The filter goes in after row 1 is selected, so a refusal has an earlier selection to
    // preserve.
    model.rowFilter = [](int row)
    {
        return row != 2;
    };

    clickRow(2);
    EXPECT_TRUE(model.changes.empty());
    EXPECT_TRUE(model.clicked.empty()) << "the list box never saw the click";
    EXPECT_EQ(list.getSelectedRow(), 1);
    EXPECT_EQ(model.getSelectedRow(), 1);
    ASSERT_EQ(model.refused.size(), 1u);
    // One entry for the whole click: press and release together must not report the refusal twice.
    EXPECT_EQ(model.refused[0], std::make_pair(2, true));

    clickRow(3);
    EXPECT_EQ(model.getSelectedRow(), 3) << "other rows still select";
    EXPECT_EQ(model.clicked, std::vector<int>{3});
    EXPECT_EQ(model.refused.size(), 1u);
}

TEST_F(ListFixture, ReturnActivatesOnlyASelectedRow)
{
    // Nothing is selected yet, so the first Return has no row to activate.
    show(5);
    list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    EXPECT_TRUE(model.activated.empty());
    model.select(3, false);
    list.keyPressed(juce::KeyPress(juce::KeyPress::returnKey));
    ASSERT_EQ(model.activated.size(), 1u);
    EXPECT_EQ(model.activated[0], std::make_pair(3, true));
}

TEST_F(ListFixture, EditModeRefillsRowsWithTheirEditableState)
{
    show(5);
    // Showing the list has already filled the rows; clearing leaves just what the switch to edit
    // mode causes.
    model.fills.clear();
    model.editMode.set(true);
    // One fill per row in ascending order. Row 1 is editable by the first query and row 3 by the
    // secondary one.
    std::vector<std::pair<int, bool>> expected{{0, false}, {1, true}, {2, false}, {3, true}, {4, false}};
    EXPECT_EQ(model.fills, expected);
}

TEST_F(ListFixture, ShrinkingDropsRowComponentsAndKeepsTheModelsSelection)
{
    show(5);
    model.select(4, false);
    ASSERT_NE(list.getComponentForRowNumber(4), nullptr);
    // A safe pointer turns null when its component is deleted, which a plain pointer could not
    // show.
    juce::Component::SafePointer<juce::Component> lastRow(list.getComponentForRowNumber(4));

    // The selection is changed directly, without select, so no signal goes out and the list box
    // still has row 4 selected. When the count falls to 3 it must drop that row, and its own
    // trimmed selection must not replace the model's row 1.
    model.selection.clear();
    model.selection.addRange({1, 2});
    model.setRows(3);
    EXPECT_EQ(lastRow.getComponent(), nullptr) << "rows beyond the count are deleted";
    EXPECT_EQ(list.getComponentForRowNumber(3), nullptr);
    EXPECT_EQ(model.getSelectedRow(), 1) << "the list box's trimmed selection does not overwrite the model's";
    EXPECT_EQ(list.getSelectedRow(), 1);
}

TEST_F(ListFixture, RowsFollowTheModelsSelectionAndTexts)
{
    show(3);
    model.select(1, false);
    // Fetched after the selection, as the rows must already show it without any further model
    // change.
    auto* row1 = dynamic_cast<SimpleListItem*>(list.getComponentForRowNumber(1));
    auto* row0 = dynamic_cast<SimpleListItem*>(list.getComponentForRowNumber(0));
    ASSERT_NE(row1, nullptr);
    ASSERT_NE(row0, nullptr);
    EXPECT_TRUE(row1->selected.value);
    EXPECT_FALSE(row0->selected.value);
    EXPECT_EQ(row1->getText(), "Row 1");
    EXPECT_EQ(row1->rowIndex.value, 1);
    const auto picture = paintToImage(*row1);
    EXPECT_TRUE(pixelIs(picture, 2, 2, juce::Colour(0xff222222)));
}

// Twenty rows make 1240 pixels of content in a view of 186. The list's own bar lies over the rows,
// while the viewport's bar stays hidden, as it would take width from them.
TEST_F(ListFixture, OverfullListKeepsFullWidthRowsUnderTheScrollBar)
{
    show(20, 3 * 62);
    auto* row = list.getComponentForRowNumber(0);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->getWidth(), list.getWidth()) << "rows keep the full width";
    auto& bar = list.getOverlayScrollBar();
    EXPECT_TRUE(bar.isVisible());
    EXPECT_EQ(bar.getRight(), list.getWidth());
    EXPECT_GT(bar.getWidth(), 0);
    EXPECT_FALSE(list.getViewport()->getVerticalScrollBar().isVisible());

    // Moving the bar scrolls the rows, scrolling the rows moves the bar.
    bar.setCurrentRangeStart(62 * 4, juce::sendNotificationSync);
    // The notification is synchronous, so the view has already moved to 248 when it is read here.
    EXPECT_EQ(list.getViewport()->getViewPositionY(), 62 * 4);
    list.getViewport()->setViewPosition(0, 62 * 2);
    EXPECT_EQ(static_cast<int>(bar.getCurrentRangeStart()), 62 * 2);

    // The thumb is painted over the rows.
    const auto picture = paintToImage(list);
    // The thumb starts at the scrolled share of the bar's height: 124 of 1240 is a tenth. Four
    // pixels further down is inside the thumb, and x 100 at the same height gives the row's colour
    // to compare with.
    const int x = bar.getX() + bar.getWidth() / 2;
    const auto thumbTop =
        static_cast<int>(bar.getCurrentRangeStart() * bar.getHeight() / bar.getMaximumRangeLimit());
    test::savePng(picture, juce::File("/tmp/lists-overfull.png"));
    EXPECT_FALSE(
        test::sameArgb(test::pixelAt(picture, x, thumbTop + 4), test::pixelAt(picture, 100, thumbTop + 4)))
        << "the thumb differs from the row beside it";

    // Two rows need 124 of the 186 pixels, so nothing is left to scroll.
    show(2, 3 * 62);
    model.setRows(2);
    EXPECT_FALSE(bar.isVisible()) << "no bar when everything fits";
}

} // namespace
} // namespace kvex::sevo::ui
