/*
 * Exercises drag and drop on list rows from two sides. First a lone 300 by 62 row is taken through
 * enter, move, exit and drop, with the insert mark checked both by its flags and by painted
 * pixels, while a connection collects the rows and insert index the row announces. Then a list of
 * ten rows is asked for the picture that stands for the dragged rows, and its size, offset and
 * pixels are checked. Positions are made up and passed straight to the handlers, so no real mouse
 * is needed.
 */
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/DraggableListItem.h"
#include "application/ui/toolkit/ListView.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/SimpleListItemObject.h"
#include "application/ui/toolkit/SimpleListViewModel.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <optional>

namespace kvex::sevo::ui
{
namespace
{
using test::paintToImage;
using test::pixelAt;
using test::pixelIs;
using test::regionIs;

const juce::Colour dropBar{0xff0078ff};

class RowFixture : public ::testing::Test
{
protected:
    RowFixture()
    {
        row.setSize(300, 62);
        connections += row.dropped.connect([this](std::vector<int> rows, int index)
                                           { drops.emplace_back(std::move(rows), index); });
    }

    // Builds the details JUCE hands to a drop target. The y is in the row's own coordinates, so
    // the middle of the row is at 31, and the default description is the array of dragged row
    // numbers, 1 and 2.
    juce::DragAndDropTarget::SourceDetails at(int y, juce::var description = juce::Array<juce::var>{1, 2})
    {
        return {description, nullptr, {40, y}};
    }

    DraggableListItem row{Palette::rowSelectedText, Palette::rowText};
    std::vector<std::pair<std::vector<int>, int>> drops;
    // Declared last and so destroyed first, while the row and the drops vector its lambda writes
    // to still exist.
    ScopedConnectionList connections;
};

TEST_F(RowFixture, UpperHalfOfTheFirstRowInsertsBeforeIt)
{
    row.rowIndex.set(0);
    row.itemDragEnter(at(10));
    EXPECT_TRUE(row.isDropBefore());
    EXPECT_FALSE(row.isDropAfter());
    auto picture = paintToImage(row);
    EXPECT_TRUE(regionIs(picture, {0, 0, 300, 2}, dropBar));
    EXPECT_FALSE(pixelIs(picture, 150, 60, dropBar));

    // y 40 is below the middle at 31, so the mark has to move from pixel rows 0 and 1 to pixel
    // rows 60 and 61.
    row.itemDragMove(at(40));
    EXPECT_TRUE(row.isDropAfter()) << "the lower half of row 0 inserts after it";
    picture = paintToImage(row);
    EXPECT_TRUE(regionIs(picture, {0, 60, 300, 2}, dropBar));
    EXPECT_FALSE(pixelIs(picture, 150, 0, dropBar));

    // The last move left the mark below the row, yet this drop at y 10 must give index 0: the
    // drop's own position decides, not the mark before it.
    row.itemDropped(at(10));
    ASSERT_EQ(drops.size(), 1u);
    EXPECT_EQ(drops[0].first, (std::vector<int>{1, 2}));
    EXPECT_EQ(drops[0].second, 0);
    EXPECT_FALSE(row.isDropBefore() || row.isDropAfter()) << "marks cleared after the drop";
}

TEST_F(RowFixture, EitherHalfOfALaterRowInsertsAfterIt)
{
    row.rowIndex.set(3);
    // The two positions lie on either side of the middle and both give 3 + 1 = 4. Row 0 is the one
    // row tested here whose upper half means something else.
    for (const int y : {5, 50})
    {
        row.itemDragEnter(at(y));
        EXPECT_TRUE(row.isDropAfter()) << "y " << y;
        const auto picture = paintToImage(row);
        EXPECT_TRUE(regionIs(picture, {0, 60, 300, 2}, dropBar)) << "y " << y;
        row.itemDropped(at(y));
    }
    ASSERT_EQ(drops.size(), 2u);
    EXPECT_EQ(drops[0].second, 4);
    EXPECT_EQ(drops[1].second, 4);
}

TEST_F(RowFixture, LeavingClearsTheMarkAndOddDescriptionsAreIgnored)
{
    row.rowIndex.set(2);
    row.itemDragEnter(at(10));
    row.itemDragExit(at(10));
    EXPECT_FALSE(row.isDropBefore() || row.isDropAfter());
    EXPECT_FALSE(pixelIs(paintToImage(row), 150, 61, dropBar));

    // Neither description is an array of row numbers: one is plain text, the other an array
    // holding text. Both must be dropped without a signal.
    row.itemDropped(at(10, juce::var("rows 1 and 2")));
    row.itemDropped(at(10, juce::Array<juce::var>{juce::var("one")}));
    EXPECT_TRUE(drops.empty());
}

TEST_F(RowFixture, DragNeedsAContainer)
{
    std::vector<int> started;
    connections += row.dragStarted.connect([&](int r, const juce::MouseEvent&) { started.push_back(r); });
    auto event = test::mouseEvent(row, {5.0f, 5.0f}, juce::ModifierKeys::leftButtonModifier, &row,
                                  juce::Time::getCurrentTime());
    row.beginDrag({}, event);
    EXPECT_TRUE(started.empty()) << "no drag container above the row";

    // The row looks for its drag container among its parents, so a component that is also a
    // container is enough to let the drag start.
    struct Container : juce::Component, juce::DragAndDropContainer
    {
    } container;
    container.addAndMakeVisible(row);
    row.rowIndex.set(7);
    row.beginDrag({}, event);
    EXPECT_EQ(started, std::vector<int>{7});
    container.removeChildComponent(&row);
    // Zero turns repeated drag events off. The Desktop is shared by the whole process, so a
    // running repeat would carry over into later tests.
    juce::Desktop::getInstance().beginDragAutoRepeat(0);
}

// The drag image of the list.
class SnapshotFixture : public ::testing::Test
{
protected:
    SnapshotFixture()
    {
        for (int i = 0; i < 10; ++i)
            model.items.push_back(std::make_shared<SimpleListItemObject>(SimpleListItemObject{"Preset"}));
        // Ten rows of 62 pixels with room for five, so rows 0 to 4 are in view and the rows used
        // below need no scrolling.
        list.setSize(300, 5 * 62);
        list.setVisible(true);
        list.setModel(&model);
    }

    // Selects the given rows and takes their picture as if the pointer were at the centre of
    // pointerRow. x and y are outputs: the picture's top left corner in the list's coordinates.
    juce::Image snapshot(std::initializer_list<int> rows, int pointerRow, int& x, int& y)
    {
        juce::SparseSet<int> set;
        for (const int r : rows)
            set.addRange({r, r + 1});
        model.setSelection(set);
        const auto pointer = list.getRowPosition(pointerRow, true).getCentre();
        return list.snapshotOfRowsAt(set, pointer, x, y).getImage();
    }

    SimpleListViewModel<SimpleListItemObject> model;
    ListView list;
};

TEST_F(SnapshotFixture, SeveralRowsAreStackedWithMarginsAndABadge)
{
    int x = 0;
    int y = 0;
    const auto image = snapshot({1, 2, 4}, 4, x, y);
    test::savePng(image, juce::File("/tmp/lists-snapshot-three.png"));

    EXPECT_EQ(image.getWidth(), 305);
    EXPECT_EQ(image.getHeight(), 3 * 62 + 5);
    EXPECT_EQ(x, -5);
    // The unselected row 3 is closed up, so rows 1, 2 and 4 stack as if they stood at 2, 3 and 4.
    // That starts at 124, less the margin of 5 gives 119, and row 4 still lies at 119 + 5 + 124 =
    // 248, under the pointer.
    EXPECT_EQ(y, 4 * 62 - 2 * 62 - 5) << "two selected rows above the pointer's row";

    const juce::Colour rowColour = Palette::selectionBackground.withAlpha(0.75f);
    // Samples the middle of each stacked row, at y 36, 98 and 160, far enough right to miss the
    // text and the badge.
    for (const int n : {0, 1, 2})
        EXPECT_TRUE(pixelIs(image, 200, 5 + n * 62 + 31, rowColour, 2)) << "row " << n;
    EXPECT_TRUE(pixelIs(image, 2, 100, juce::Colours::transparentBlack)) << "left margin";
    EXPECT_TRUE(pixelIs(image, 200, 2, juce::Colours::transparentBlack)) << "top margin";

    // The badge: blue, with the count written in white.
    EXPECT_TRUE(pixelIs(image, 2, 10, Palette::listHighlight.withAlpha(0.85f), 3));
    // The digit's exact shape depends on the font, so the test counts pixels with a strong red
    // part, which white has and the blue badge lacks.
    int bright = 0;
    for (int py = 0; py < 20; ++py)
        for (int px = 0; px < 20; ++px)
            bright += pixelAt(image, px, py).getRed() > 0xc0 ? 1 : 0;
    EXPECT_GT(bright, 5) << "the number 3";
}

TEST_F(SnapshotFixture, OneRowHasNeitherMarginNorBadge)
{
    int x = 0;
    int y = 0;
    const auto image = snapshot({2}, 2, x, y);
    EXPECT_EQ(image.getWidth(), 300);
    EXPECT_EQ(image.getHeight(), 62);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(y, 2 * 62);
    const juce::Colour rowColour = Palette::selectionBackground.withAlpha(0.75f);
    EXPECT_TRUE(pixelIs(image, 0, 0, rowColour, 2));
    // The same point that shows the badge when three rows are dragged.
    EXPECT_TRUE(pixelIs(image, 2, 10, rowColour, 2)) << "no badge";
}

} // namespace
} // namespace kvex::sevo::ui
