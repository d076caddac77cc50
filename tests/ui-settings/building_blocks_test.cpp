/*
 * Checks the layout and the painting of the small parts that settings pages are built from: the
 * row, the section header, the detail header and the spinner panel. Expected bounds are worked out
 * from the component size and the font metrics. The components are then painted to an image, where
 * single pixels confirm borders and fills, and the lowest row with ink confirms the text baseline.
 * Clicks on the row's button arrive through the message loop, so that test pumps until the handler
 * has run.
 */
#include "support/Ink.h"

#include "application/assets/AssetCatalog.h"
#include "application/support/ScopedConnection.h"
#include "application/ui/settings/SectionHeader.h"
#include "application/ui/settings/SettingDetailHeader.h"
#include "application/ui/settings/SettingsRow.h"
#include "application/ui/settings/SpinnerPanel.h"
#include "application/ui/toolkit/Fonts.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <cmath>

namespace settingstest
{
namespace
{
using kvex::sevo::test::paintToImage;
using kvex::sevo::test::pixelIs;
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::SettingsRow;

const juce::Colour rowBackground(0xff2b2f30);
const juce::Colour black(0xff000000);
// White at alpha 0x19, about a tenth, over the row colour: the red channel goes from 43 to about
// 64. Deriving it keeps the line in step with the row colour.
const juce::Colour separator = rowBackground.overlaidWith(juce::Colour(0x19ffffff));

constexpr int rowWidth = 400;
constexpr int rowHeight = 64;

// The default texts are capitals without descenders, so their lowest ink lies just above the
// baseline and can stand for it in the pictures.
std::unique_ptr<SettingsRow> makeRow(const std::string& title = "HHHH", const std::string& info = "HHHH")
{
    auto row = std::make_unique<SettingsRow>(title, info);
    row->setBounds(0, 0, rowWidth, rowHeight);
    return row;
}

struct BorderCase
{
    // Serves as the name of the kept picture and of the test case, so it may hold only letters,
    // digits and underscores.
    const char* name;
    bool top;
    bool bottom;
};

class SettingsRowBorderTest : public ::testing::TestWithParam<BorderCase>
{
};

TEST_P(SettingsRowBorderTest, BordersAndTheSeparatorLine)
{
    const auto& c = GetParam();
    auto row = makeRow();
    row->topBorder.set(c.top);
    row->bottomBorder.set(c.bottom);
    const auto picture = paintToImage(*row);
    keepPicture(picture, c.name);

    // The left and right borders stay at 1 in all four cases; top and bottom are 1 or 0 by the
    // properties.
    EXPECT_EQ(row->border.value, juce::BorderSize<int>(c.top ? 1 : 0, 1, c.bottom ? 1 : 0, 1));
    // The side borders run the full height.
    for (const int y : {0, rowHeight / 2, rowHeight - 1})
    {
        EXPECT_TRUE(pixelIs(picture, 0, y, black));
        EXPECT_TRUE(pixelIs(picture, rowWidth - 1, y, black));
    }
    EXPECT_TRUE(pixelIs(picture, 200, 0, c.top ? black : rowBackground));
    if (c.bottom)
    {
        EXPECT_TRUE(pixelIs(picture, 200, rowHeight - 1, black));
        // Also checked next to the left border, where the separator would start if it were drawn
        // over the bottom border.
        EXPECT_TRUE(pixelIs(picture, 1, rowHeight - 1, black));
    }
    else
    {
        // One pixel high, from inside the left border to inside the right one.
        EXPECT_TRUE(kvex::sevo::test::regionIs(picture, {1, rowHeight - 1, rowWidth - 2, 1}, separator, 1));
        // The row above must be plain, or the separator would be thicker than one pixel.
        EXPECT_TRUE(pixelIs(picture, 200, rowHeight - 2, rowBackground));
    }
}

INSTANTIATE_TEST_SUITE_P(Borders, SettingsRowBorderTest,
                         ::testing::Values(BorderCase{"row_plain", false, false},
                                           BorderCase{"row_bottom", false, true},
                                           BorderCase{"row_top", true, false},
                                           BorderCase{"row_both", true, true}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(SettingsRowTest, WithoutInfoTheTitleIsCentredAndTheInfoHidden)
{
    auto row = makeRow();
    const float ascent = kvex::sevo::ui::bodyFont14().getAscent();
    // Half the ascent below the middle, less one, cut to a whole pixel. With an ascent of 11, for
    // example, 5.5 + 32 - 1 = 36.5 gives 36.
    const int centred = static_cast<int>(ascent / 2.0f + static_cast<float>(rowHeight / 2) - 1.0f);
    EXPECT_EQ(row->titleBaseline(), centred);
    EXPECT_FALSE(row->infoLabel().isVisible());

    const auto picture = paintToImage(*row);
    // Searches rows 1 to 61. The separator on row 63 differs from the background and would
    // otherwise be taken for the lowest ink.
    const auto lowest = lowestInkRow(picture, {16, 1, 200, rowHeight - 3}, rowBackground);
    ASSERT_TRUE(lowest.has_value());
    // The baseline is the edge under the letters, so the last inked row is one less; the tolerance
    // of 1 allows for smoothed glyph edges.
    EXPECT_NEAR(*lowest, centred - 1, 1);
}

TEST(SettingsRowTest, ShowingInfoMovesTheTitleUpAndTurningItOffCentresItAgain)
{
    auto row = makeRow();
    const int centred = row->titleBaseline();
    row->showInfo.set(true);
    EXPECT_EQ(row->titleBaseline(), 26);
    EXPECT_EQ(row->infoBaseline(), 42);
    EXPECT_TRUE(row->infoLabel().isVisible());

    const auto picture = paintToImage(*row);
    keepPicture(picture, "row_info");
    // The two searches meet between rows 30 and 31, above the info text and below the title, so
    // neither finds the other's ink.
    const auto titleEnd = lowestInkRow(picture, {16, 1, 200, 30}, rowBackground);
    const auto infoEnd = lowestInkRow(picture, {16, 31, 200, 30}, rowBackground);
    ASSERT_TRUE(titleEnd && infoEnd);
    EXPECT_NEAR(*titleEnd, 25, 1);
    EXPECT_NEAR(*infoEnd, 41, 1);

    row->showInfo.set(false);
    EXPECT_EQ(row->titleBaseline(), centred);
    // The label's top is the baseline less the ascent, so the label itself must have moved back,
    // not just the reported number.
    EXPECT_EQ(row->titleLabel().getY(),
              static_cast<int>(static_cast<float>(centred) - kvex::sevo::ui::bodyFont14().getAscent()));
    EXPECT_FALSE(row->infoLabel().isVisible());
}

TEST(SettingsRowTest, IconAndButtonFollowTheirPropertiesAndTheButtonEmitsClicked)
{
    auto row = makeRow();
    // Set while the button is hidden; the text must be there once it is shown.
    row->buttonText.set("Go");
    EXPECT_TRUE(row->iconComponent().isVisible());
    EXPECT_FALSE(row->rowButton().isVisible());
    EXPECT_EQ(row->iconComponent().getBounds(),
              juce::Rectangle<int>(rowWidth - 46, rowHeight / 2 - 12, 24, 24));
    // The button spans x 311 to 388 and the icon 354 to 378, so they share the right end of the
    // row and are shown in turn here.
    EXPECT_EQ(row->rowButton().getBounds(), juce::Rectangle<int>(rowWidth - 89, rowHeight / 2 - 18, 77, 36));

    row->showIcon.set(false);
    row->showButton.set(true);
    EXPECT_FALSE(row->iconComponent().isVisible());
    EXPECT_TRUE(row->rowButton().isVisible());
    EXPECT_EQ(row->rowButton().getText(), "Go");

    int clicks = 0;
    kvex::sevo::ui::ScopedConnection connection = row->clicked.connect([&] { ++clicks; });
    row->rowButton().triggerClick();
    // `triggerClick` posts the click instead of running it, so the count changes only once
    // messages are pumped.
    ASSERT_TRUE(pumpUntil([&] { return clicks == 1; }));
    // The info line is hidden at this point, but its label follows the property all the same.
    row->infoText.set("changed");
    EXPECT_EQ(row->infoLabel().getText(), "changed");
}

TEST(SectionHeaderTest, TitleSitsTenAboveTheBottom)
{
    kvex::sevo::ui::SectionHeader header("CORVANE CONNECT");
    header.setBounds(0, 0, 300, 40);
    const auto font = kvex::sevo::ui::bodyFont13();
    // The baseline is at 40 - 10 = 30, so the label starts one ascent above it. Its width is what
    // remains right of the 16 pixel indent: 300 - 16 = 284.
    EXPECT_EQ(header.titleLabel().getBounds(),
              juce::Rectangle<int>(16, static_cast<int>(30.0f - font.getAscent()), 284,
                                   static_cast<int>(std::ceil(font.getHeight()))));
    EXPECT_EQ(header.titleLabel().findColour(juce::Label::textColourId), juce::Colour(0xffaaaaaa));
    const auto picture = paintToImage(header);
    // Ink is measured against full transparency: a background painted by the header would count as
    // ink down to row 39 and fail the check below.
    const auto lowest = lowestInkRow(picture, {16, 0, 284, 40}, juce::Colour(0x00000000));
    ASSERT_TRUE(lowest.has_value());
    EXPECT_NEAR(*lowest, 29, 1);
}

TEST(SettingDetailHeaderTest, BackArrowAndTitleAndClickIsBack)
{
    kvex::sevo::ui::AssetCatalog assets;
    kvex::sevo::ui::SettingDetailHeader header("Footswitch Quick Access", assets.drawable("iconarrowleft"));
    header.setBounds(0, 0, 400, 65);
    EXPECT_EQ(header.iconComponent().getBounds(), juce::Rectangle<int>(10, 20, 24, 24));
    EXPECT_EQ(header.titleLabel().getX(), 44);
    // The title takes the rest of the width: 400 - 44 = 356.
    EXPECT_EQ(header.titleLabel().getWidth(), 356);
    header.setTitle("Other");
    EXPECT_EQ(header.titleLabel().getText(), "Other");

    const auto picture = paintToImage(header);
    keepPicture(picture, "detail_header");
    EXPECT_TRUE(pixelIs(picture, 200, 60, rowBackground));
    EXPECT_TRUE(hasInk(picture, {10, 20, 24, 24}, rowBackground));
    // The picture was taken after the title became "Other", which has no descenders, so its last
    // inked row marks the baseline.
    const auto titleEnd = lowestInkRow(picture, {44, 0, 200, 65}, rowBackground);
    ASSERT_TRUE(titleEnd.has_value());
    EXPECT_NEAR(*titleEnd, 37, 1);
}

TEST(SpinnerPanelTest, SpinnerStaysCentred)
{
    kvex::sevo::ui::SpinnerPanel panel;
    panel.setBounds(0, 0, 300, 200);
    EXPECT_EQ(panel.spinnerComponent().getBounds(), juce::Rectangle<int>(120, 70, 60, 60));
    panel.setSize(101, 81);
    // Odd sizes check the rounding: 41 spare pixels across put the left edge at 20 and the centre
    // at 20 + 30 = 50; 21 spare pixels down give 10 + 30 = 40.
    EXPECT_EQ(panel.spinnerComponent().getBounds().getCentre(), juce::Point<int>(50, 40));
    EXPECT_EQ(panel.spinnerComponent().getWidth(), 60);
    EXPECT_TRUE(pixelIs(paintToImage(panel), 2, 2, rowBackground));
}

} // namespace
} // namespace settingstest
