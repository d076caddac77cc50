/*
 * Checks three small widgets through painted pixels, bounds and colours: a label with a one-pixel
 * frame, a popup row with an optional line at its top, and a tooltip that places itself beside a
 * target component. The first two are built afresh in each test. The tooltip tests share a fixture
 * that puts tooltip and target under one parent, so both have bounds in the same coordinates.
 */
#include "application/ui/toolkit/BorderedLabel.h"
#include "application/ui/toolkit/PopupItemComponent.h"
#include "application/ui/toolkit/TooltipLabel.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using namespace kvex::sevo::ui;
using namespace kvex::sevo::test;

const juce::Colour borderColour{0xff2b2f30};

TEST(BorderedLabelTest, FramesItsLabelAndTakesNewTextColours)
{
    BorderedLabel label;
    label.setSize(100, 30);
    // The frame takes one pixel on each side: 100 - 2 = 98 wide and 30 - 2 = 28 high.
    EXPECT_EQ(label.getLabel().getBounds(), juce::Rectangle<int>(1, 1, 98, 28));
    EXPECT_EQ(label.getLabel().findColour(juce::Label::textColourId), juce::Colour(0xffcccccc));
    const juce::Image picture = paintToImage(label);
    // One point from each edge: left, right, top and bottom. The last column and row are 99 and
    // 29.
    for (const auto& [x, y] : {std::pair{0, 15}, {99, 15}, {50, 0}, {50, 29}})
    {
        EXPECT_TRUE(pixelIs(picture, x, y, borderColour)) << x << "," << y;
    }
    label.textColour.set(juce::Colours::red);
    EXPECT_EQ(label.getLabel().findColour(juce::Label::textColourId), juce::Colours::red);
}

TEST(PopupItemComponentTest, OnlyLaterRowsHaveALineAtTheirTop)
{
    PopupItemComponent first("Copy", true);
    PopupItemComponent later("Paste", false);
    int width = 0;
    int height = 0;
    later.getIdealSize(width, height);
    EXPECT_EQ(width, 260);
    EXPECT_EQ(height, 44);
    // Both rows get the same size, so the constructor's flag and the text are all that differs
    // between the two pictures.
    for (auto* row : {&first, &later})
    {
        row->setSize(width, height);
    }
    const juce::Image firstPicture = paintToImage(first);
    const juce::Image laterPicture = paintToImage(later);
    EXPECT_TRUE(pixelIs(firstPicture, 10, 0, juce::Colours::transparentBlack)) << "first row: no line";
    EXPECT_TRUE(regionIs(laterPicture, {0, 0, 260, 1}, borderColour)) << "later row: a line on top";
    EXPECT_TRUE(pixelIs(laterPicture, 10, 1, juce::Colours::transparentBlack)) << "one pixel only";
    // The label begins at 36 but keeps the full row width of 260, so it ends at 296, beyond the
    // row's right edge.
    EXPECT_EQ(later.getItem().getLabel().getBounds(), juce::Rectangle<int>(36, 0, 260, 44));
    EXPECT_EQ(later.getItem().getLabel().getText(), "Paste");

    later.setInfo("Pastes the copied preset");
    // The title is the row's own text, and only the message comes from the argument of setInfo.
    EXPECT_EQ(later.getProperties()["infoTitle"].toString(), "Paste");
    EXPECT_EQ(later.getProperties()["infoMessage"].toString(), "Pastes the copied preset");
}

TEST(PopupItemComponentTest, ARowThatCannotBeChosenShowsItsTextDimmed)
{
    PopupItemComponent row("Clear", true);
    EXPECT_TRUE(row.isEntryEnabled());
    row.setSize(260, 44);
    // Each state is painted before its colour is read, so a colour that is chosen while painting
    // is seen too.
    paintToImage(row);
    const auto enabledText = row.getItem().getLabel().findColour(juce::Label::textColourId);
    EXPECT_EQ(enabledText, juce::Colour(0xffaaaaaa));

    row.setEntryEnabled(false);
    paintToImage(row);
    const auto dimmedText = row.getItem().getLabel().findColour(juce::Label::textColourId);
    EXPECT_LT(dimmedText.getAlpha(), enabledText.getAlpha());
    // Forcing both alphas to 1 leaves only red, green and blue to compare.
    EXPECT_EQ(dimmedText.withAlpha(1.0f), enabledText.withAlpha(1.0f)) << "the same colour, only fainter";

    row.setEntryEnabled(true);
    paintToImage(row);
    EXPECT_EQ(row.getItem().getLabel().findColour(juce::Label::textColourId), enabledText);
}

class TooltipLabelTest : public testing::Test
{
protected:
    TooltipLabelTest()
    {
        parent.setBounds(0, 0, 400, 400);
        parent.setVisible(true);
        parent.addAndMakeVisible(*knob);
        // Centred on (100, 200), the target spans 152 to 248 vertically; the expected positions
        // below are worked out from these edges.
        knob->setBounds(juce::Rectangle<int>(96, 96).withCentre({100, 200}));
        parent.addChildComponent(label);
        label.setText("0.50", juce::dontSendNotification);
        // Only the height is set; the width is passed back as the text left it.
        label.setSize(label.getWidth(), 30);
    }

    juce::Component parent;
    // Held by pointer so that a test can delete the target while the tooltip still refers to it.
    std::unique_ptr<juce::Component> knob = std::make_unique<juce::Component>();
    TooltipLabel label;
};

TEST_F(TooltipLabelTest, ShownBelowAKnobItIsCentredUnderIt)
{
    label.showFor(knob.get(), TooltipLabel::below);
    // Showing the label for a new target empties its text, so the text is set again, and the label
    // must then centre itself for its new width.
    label.setText("0.50", juce::dontSendNotification);
    EXPECT_TRUE(label.isVisible());
    EXPECT_EQ(label.getTarget(), knob.get());
    // The target's bottom edge at 248 plus half the label's height of 30 gives 263.
    EXPECT_EQ(label.getBounds().getCentre(), juce::Point<int>(100, 263));
    EXPECT_EQ(label.getWidth(), label.getFont().getStringWidth("0.50") + 16);

    label.showFor(knob.get(), 0);
    EXPECT_EQ(label.getBounds().getCentre(), juce::Point<int>(100, 200 - 48 - 15)) << "above";
    EXPECT_EQ(label.getText(), "0.50") << "the same target keeps the text";
}

TEST_F(TooltipLabelTest, ADeletedTargetLeavesItInPlaceAndHidingForgetsTheTarget)
{
    label.showFor(knob.get(), TooltipLabel::below);
    label.setText("0.75", juce::dontSendNotification);
    const auto placed = label.getBounds();
    knob.reset();
    // Called directly to run the placement again with the target gone: the label must neither move
    // nor follow the old pointer.
    label.resized();
    EXPECT_EQ(label.getBounds().getPosition(), placed.getPosition());
    EXPECT_EQ(label.getTarget(), nullptr);

    juce::Component other;
    parent.addAndMakeVisible(other);
    other.setBounds(10, 10, 50, 50);
    label.showFor(&other, TooltipLabel::below);
    EXPECT_EQ(label.getText(), "") << "a new target clears the text";
    label.setVisible(false);
    EXPECT_EQ(label.getTarget(), nullptr);
}

TEST_F(TooltipLabelTest, EmptyTextHasNoWidthAndFixedWidthStays)
{
    label.showFor(knob.get(), TooltipLabel::below);
    // Empty text gives width 0, without the 16 pixels of padding that are added to other text.
    EXPECT_EQ(label.getWidth(), 0);
    label.autoWidth.set(false);
    label.setSize(80, 30);
    label.setText("a long value text", juce::dontSendNotification);
    EXPECT_EQ(label.getWidth(), 80);
}

} // namespace
