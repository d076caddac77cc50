/*
 * Checks the rows of the preset slot list inside a real list view: their numbers, layout, dividing
 * line, selected look and refresh. The fixture fills a model with sixty presets and shows six of
 * them, so the tests reach a row's component through the list and select a row to scroll it into
 * view. Selection and content changes are made on the model and read back from the rows' labels,
 * icons and pixels. The last test counts signals from the rows to show that a refresh touches just
 * what changed.
 */
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/ListView.h"
#include "application/ui/toolkit/SlotListViewModel.h"

#include "application/assets/AssetCatalog.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

namespace kvex::sevo::ui
{
namespace
{
using test::paintToImage;
using test::pixelIs;

const juce::Colour green{0xff2ac278};
const juce::Colour grey{0xffaaaaaa};
const juce::Colour line{0xff2b2f30};

class SlotListFixture : public ::testing::Test
{
protected:
    SlotListFixture()
    {
        for (int i = 0; i < 60; ++i)
            model.items.push_back(
                std::make_shared<PresetListItemObject>("Preset " + std::to_string(i + 1), false, assets));
        model.selection.clear();
        model.modelChanged.emit();
        // Six rows fit, so rows 0 to 5 are in view at the start.
        list.setSize(400, 6 * 62);
        list.setVisible(true);
        list.setModel(&model);
    }

    // A list view holds components only for rows in or near the view, so a far row has to be
    // selected, and with that scrolled to, before it is asked for.
    SlotListItem& row(int index)
    {
        auto* item = dynamic_cast<SlotListItem*>(list.getComponentForRowNumber(index));
        EXPECT_NE(item, nullptr) << "row " << index;
        return *item;
    }

    // The catalog comes first because the model is built with it, and the list last because it
    // uses the model; destruction runs the other way round.
    AssetCatalog assets;
    SlotListViewModel model{assets};
    ListView list;
};

TEST_F(SlotListFixture, NumbersAreTwoDigitsFromOne)
{
    EXPECT_EQ(row(0).getNumberLabel().getText(), "01");
    EXPECT_EQ(row(0).getNameLabel().getText(), "Preset 1");
    // Scrolls to the last row, whose index 59 is shown as 60. Selecting row 8 then scrolls back,
    // and 8 + 1 is padded to 09.
    model.select(59, false);
    EXPECT_EQ(row(59).getNumberLabel().getText(), "60");
    model.select(8, false);
    EXPECT_EQ(row(8).getNumberLabel().getText(), "09");
}

TEST_F(SlotListFixture, RowsAreLaidOutOnTheBaseline)
{
    auto& item = row(1);
    EXPECT_EQ(item.getNumberLabel().getX(), 16);
    EXPECT_EQ(item.getNumberLabel().getWidth(), 29);
    EXPECT_EQ(item.getNameLabel().getX(), 53);
    // The name runs from 53 to 384, leaving the same 16 pixels at the right as the number has at
    // the left.
    EXPECT_EQ(item.getNameLabel().getWidth(), 400 - 69);
    const float ascent = item.getNameLabel().getFont().getAscent();
    // Label positions are whole pixels while the ascent may be a fraction, hence the tolerance of
    // one.
    EXPECT_NEAR(item.getNameLabel().getY(), 28.0f - ascent, 1.0f) << "on the baseline at y 28";
    // On a row of 400 by 62 this is a square of 26 at x 361 and y 18, centred in height.
    EXPECT_EQ(item.getCheckIcon().getBounds(), juce::Rectangle<int>(400 - 39, 62 / 2 - 13, 26, 26));
}

TEST_F(SlotListFixture, OnlyRowsAfterTheFirstHaveALineAbove)
{
    const auto first = paintToImage(row(0));
    const auto second = paintToImage(row(1));
    EXPECT_FALSE(pixelIs(first, 200, 0, line));
    EXPECT_TRUE(test::regionIs(second, {0, 0, 400, 1}, line));
    // The line is one pixel high, so the pixel row below it must already have another colour.
    EXPECT_FALSE(pixelIs(second, 200, 1, line));
}

TEST_F(SlotListFixture, CheckIconAndGreenTextFollowTheSelection)
{
    model.select(2, false);
    EXPECT_TRUE(row(2).getCheckIcon().isVisible());
    EXPECT_EQ(row(2).getNameLabel().findColour(juce::Label::textColourId), green);
    EXPECT_EQ(row(2).getNumberLabel().findColour(juce::Label::textColourId), green);
    EXPECT_NE(row(2).getCheckIcon().getDrawable(), nullptr) << "the icon comes from the catalog";
    EXPECT_FALSE(row(1).getCheckIcon().isVisible());
    EXPECT_EQ(row(1).getNameLabel().findColour(juce::Label::textColourId), grey);

    // The earlier selection was made with act false and this one with true; the look must follow
    // both, and row 2 must lose its mark as row 3 gains it.
    model.select(3, true);
    EXPECT_FALSE(row(2).getCheckIcon().isVisible());
    EXPECT_EQ(row(2).getNameLabel().findColour(juce::Label::textColourId), grey);
    EXPECT_TRUE(row(3).getCheckIcon().isVisible());
    EXPECT_EQ(row(3).getNameLabel().findColour(juce::Label::textColourId), green);

    const auto picture = paintToImage(row(3));
    test::savePng(picture, juce::File("/tmp/lists-slot-row.png"));
    EXPECT_TRUE(pixelIs(picture, 200, 5, juce::Colour(0xff222222)));
}

TEST_F(SlotListFixture, UnchangedRefreshEmitsNothing)
{
    model.select(1, false);
    int emissions = 0;
    // Declared after the counter, so the connections end before the variable they refer to.
    ScopedConnectionList counters;
    for (int i = 0; i < 4; ++i)
    {
        auto& item = row(i);
        counters += item.object.connect([&](const auto&) { ++emissions; });
        counters += item.selected.connect([&](const bool&) { ++emissions; });
        counters += item.rowIndex.connect([&](const int&) { ++emissions; });
        counters += item.border.connect([&](const auto&) { ++emissions; });
    }
    // Four rows with four watched values each are refreshed from unchanged data, so none of the
    // sixteen may emit.
    model.modelChanged.emit();
    EXPECT_EQ(emissions, 0);

    // A new object at index 2 changes one watched value of one row; its selection, index and
    // border stay as they were.
    model.items[2] = std::make_shared<PresetListItemObject>("Renamed", false, assets);
    model.modelChanged.emit();
    EXPECT_EQ(emissions, 1) << "only the new object";
    EXPECT_EQ(row(2).getNameLabel().getText(), "Renamed");
}

} // namespace
} // namespace kvex::sevo::ui
