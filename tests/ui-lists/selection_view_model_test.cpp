/*
 * Checks the selection model alone, without a list box: the tests call the functions a list would
 * call and read back what the model announced. A change can enter by select, which is for code and
 * passes on the caller's act flag, or by setSelection, which stands for the list box and counts as
 * the user's. Both end in the same two signals, one with the set of rows and one with a single
 * row. The remaining tests cover the row filter, the forwarded list box hooks and the order of
 * rows.
 */
#include "application/ui/toolkit/SelectionViewModel.h"

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

// A model with a fixed number of rows, recording every notification.
class RecordingModel : public SelectionViewModel
{
public:
    // The lambdas write to members of the same object that sends the signals, so no connection has
    // to be kept or closed by hand.
    RecordingModel()
    {
        selectionChanged.connect([this](const juce::SparseSet<int>& rows, bool act, bool fromKeyboard)
                                 { changes.emplace_back(rows, act, fromKeyboard); });
        selectedRowChanged.connect([this](int row, bool act, bool fromKeyboard)
                                   { rowChanges.emplace_back(row, act, fromKeyboard); });
        rowRefused.connect([this](int row, bool flag) { refused.emplace_back(row, flag); });
        rowActivated.connect([this](int row, bool flag) { activated.emplace_back(row, flag); });
        listSelectionChanged.connect([this] { ++listChanges; });
    }

    int getNumRows() override { return 5; }
    void paintListBoxItem(int, juce::Graphics&, int, int, bool) override {}

    std::vector<std::tuple<juce::SparseSet<int>, bool, bool>> changes;
    std::vector<std::tuple<int, bool, bool>> rowChanges;
    std::vector<std::pair<int, bool>> refused;
    std::vector<std::pair<int, bool>> activated;
    // Filled by the protected hook below and not by a signal. It separates changes made by the
    // list box from those made through select.
    std::vector<juce::SparseSet<int>> setByList;
    int listChanges = 0;

protected:
    void selectionSetByList(const juce::SparseSet<int>& rows) override { setByList.push_back(rows); }
};

// Each range leaves out its end, so {3, 4} is row 3 alone and {1, 3} is rows 1 and 2.
juce::SparseSet<int> rowsOf(std::initializer_list<juce::Range<int>> ranges)
{
    juce::SparseSet<int> set;
    for (const auto& range : ranges)
        set.addRange(range);
    return set;
}

TEST(SelectionViewModel, SelectEmitsBothSignalsWithTheCallersActFlagEvenWhenUnchanged)
{
    RecordingModel model;
    model.select(3, false);
    // The row is the same but the flag differs, so skipping an unchanged selection here would lose
    // the caller's wish to act.
    model.select(3, true);

    ASSERT_EQ(model.changes.size(), 2u);
    EXPECT_EQ(std::get<0>(model.changes[0]), rowsOf({{3, 4}}));
    EXPECT_FALSE(std::get<1>(model.changes[0]));
    EXPECT_TRUE(std::get<1>(model.changes[1]));
    ASSERT_EQ(model.rowChanges.size(), 2u);
    EXPECT_EQ(model.rowChanges[0], std::make_tuple(3, false, false));
    EXPECT_EQ(model.rowChanges[1], std::make_tuple(3, true, false));
    EXPECT_TRUE(model.setByList.empty()) << "select is not a change made by the list box";
}

// Clearing the selection is announced too: the row signal carries -1, so a listener has to accept
// it as a row number.
TEST(SelectionViewModel, SelectingMinusOneLeavesNoSelectedRow)
{
    RecordingModel model;
    model.select(-1, true);
    EXPECT_EQ(model.getSelectedRow(), -1);
    ASSERT_EQ(model.rowChanges.size(), 1u);
    EXPECT_EQ(std::get<0>(model.rowChanges[0]), -1);
}

TEST(SelectionViewModel, TheSameSelectionFromTheListTwiceEmitsOnce)
{
    RecordingModel model;
    model.setSelection(rowsOf({{1, 3}}));
    // Unlike select, an equal set coming from the list is swallowed: neither the signals nor the
    // hook run a second time.
    model.setSelection(rowsOf({{1, 3}}));

    ASSERT_EQ(model.changes.size(), 1u);
    EXPECT_TRUE(std::get<1>(model.changes[0])) << "a change from the list is the user's";
    ASSERT_EQ(model.setByList.size(), 1u);
    EXPECT_EQ(model.getSelectedRow(), 1);
}

TEST(SelectionViewModel, KeyboardFlagTravelsWithTheEmission)
{
    RecordingModel model;
    model.setKeyboardChange(true);
    model.setSelection(rowsOf({{4, 5}}));
    // The flag stays up until it is lowered, so whoever raises it for a key must lower it before
    // the next change. Here row 4 is sent with it and row 0 without.
    model.setKeyboardChange(false);
    model.setSelection(rowsOf({{0, 1}}));

    ASSERT_EQ(model.rowChanges.size(), 2u);
    EXPECT_EQ(model.rowChanges[0], std::make_tuple(4, true, true));
    EXPECT_EQ(model.rowChanges[1], std::make_tuple(0, true, false));
}

// Two queries give the same answer, but isRowSelectable also reports a refusal. Code that merely
// wants to know should ask rowFilterAccepts, or listeners hear of a click that never happened.
TEST(SelectionViewModel, RowFilterRefusalIsReportedOnceAndOnlyByTheClickQuery)
{
    RecordingModel model;
    EXPECT_TRUE(model.isRowSelectable(2)) << "no filter: every row";

    model.rowFilter = [](int row)
    {
        return row != 2;
    };
    EXPECT_TRUE(model.rowFilterAccepts(1));
    EXPECT_FALSE(model.rowFilterAccepts(2));
    EXPECT_TRUE(model.refused.empty()) << "the plain query notifies nobody";

    EXPECT_TRUE(model.isRowSelectable(1));
    EXPECT_FALSE(model.isRowSelectable(2));
    ASSERT_EQ(model.refused.size(), 1u);
    EXPECT_EQ(model.refused[0], std::make_pair(2, true));
    EXPECT_TRUE(model.changes.empty());
}

TEST(SelectionViewModel, ListBoxHooksForwardToTheSignals)
{
    RecordingModel model;
    // Stands for the list box telling of its selection; the signal that results carries no row.
    model.selectedRowsChanged(3);
    model.returnKeyPressed(4);
    EXPECT_EQ(model.listChanges, 1);
    ASSERT_EQ(model.activated.size(), 1u);
    EXPECT_EQ(model.activated[0], std::make_pair(4, true));
}

TEST(SelectionViewModel, SelectedRowIsTheLowestRow)
{
    RecordingModel model;
    EXPECT_EQ(model.getSelectedRow(), -1) << "nothing selected at construction";
    // The ranges are given out of order: rows 7 and 8 first, then 2 and 3. The answer is the
    // lowest row, not the one added first.
    model.setSelection(rowsOf({{7, 9}, {2, 4}}));
    EXPECT_EQ(model.getSelectedRow(), 2);
}

TEST(SelectionViewModel, RowVectorIsAscendingWithoutDuplicates)
{
    EXPECT_TRUE(toRowVector({}).empty());
    // The ranges {0, 2} and {1, 3} share row 1, which must appear once: 0, 1, 2, then 5 and 6.
    EXPECT_EQ(toRowVector(rowsOf({{5, 7}, {0, 2}, {1, 3}})), (std::vector<int>{0, 1, 2, 5, 6}));
}

} // namespace
} // namespace kvex::sevo::ui
