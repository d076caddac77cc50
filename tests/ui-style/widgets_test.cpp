/*
 * Exercises the button, link, label and drawable components by painting them off-screen and
 * measuring the result. Text is located by its bright pixels, which gives a range of columns to
 * compare with the expected margins or centre. Pictures are built from plain coloured rectangles,
 * so scaling and cropping can be read from single pixels. Mouse handling is tested with hand-made
 * events passed directly to the button.
 */
#include "application/ui/toolkit/AttributedLabel.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/DrawableComponent.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LinkButton.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/ScaleableLabel.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"

#include "support/Pixels.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <optional>

namespace kvex::sevo::ui
{
namespace
{

using test::maxAlpha;
using test::paintInto;
using test::paintToImage;
using test::sameArgb;

// Columns [first, last] that hold any whitish pixel (the texts are white) in the given rows.
std::optional<juce::Range<int>> inkColumns(const juce::Image& image, juce::Range<int> rows,
                                           float brightness = 0.5f)
{
    // Stays empty when no pixel qualifies, so callers check it before reading the range.
    std::optional<juce::Range<int>> result;
    for (int x = 0; x < image.getWidth(); ++x)
        for (int y = rows.getStart(); y < rows.getEnd(); ++y)
        {
            const auto pixel = image.getPixelAt(x, y);
            // The smallest channel is high just for whitish pixels: pure red gives 0 and the fill
            // 0xff333333 gives 0.2, both under the default limit of 0.5. Multiplying by alpha
            // drops faint antialiased pixels.
            const auto grey = juce::jmin(pixel.getRed(), pixel.getGreen(), pixel.getBlue()) / 255.0f;
            if (grey * pixel.getFloatAlpha() > brightness)
            {
                // The range starts as (x, x) and is widened to include each further column, so its
                // end is the last inked column itself, not one past it as is usual for a Range.
                result = result ? result->getUnionWith(x) : juce::Range<int>(x, x);
                break;
            }
        }
    return result;
}

std::unique_ptr<juce::Drawable> filledRectangle(juce::Rectangle<float> area, juce::Colour colour)
{
    auto path = std::make_unique<juce::DrawablePath>();
    juce::Path shape;
    shape.addRectangle(area);
    path->setPath(shape);
    path->setFill(colour);
    return path;
}

// Builds a single click at (5, 5) that has not been dragged: the press position and time equal the
// current ones, and the component is both the event's target and its origin.
juce::MouseEvent mouseEvent(juce::Component& component, juce::ModifierKeys mods)
{
    const auto now = juce::Time::getCurrentTime();
    const juce::Point<float> position{5.0f, 5.0f};
    return {juce::Desktop::getInstance().getMainMouseSource(),
            position,
            mods,
            juce::MouseInputSource::defaultPressure,
            juce::MouseInputSource::defaultOrientation,
            juce::MouseInputSource::defaultRotation,
            juce::MouseInputSource::defaultTiltX,
            juce::MouseInputSource::defaultTiltY,
            &component,
            &component,
            now,
            position,
            now,
            1,
            false};
}

class ButtonTest : public ::testing::Test
{
protected:
    ButtonTest()
    {
        button.setLookAndFeel(&lookAndFeel);
        button.setSize(200, 40);
        button.setVisible(true);
        button.setColour(juce::DrawableButton::textColourId, juce::Colours::white);
    }
    ~ButtonTest() override { button.setLookAndFeel(nullptr); }

    void giveImage()
    {
        // The size is set before the image is handed over. The drawable is freed when this method
        // returns, so the pointer is good just for the duration of the call.
        button.setImageSize(24, 24);
        auto red = filledRectangle({0.0f, 0.0f, 24.0f, 24.0f}, juce::Colours::red);
        button.setImages(red.get());
    }

    juce::Image paint(bool down = false)
    {
        return paintInto(200, 40,
                         [&](juce::Graphics& g)
                         {
                             button.paintButton(g, false, down);
                             button.paintEntireComponent(g, false);
                         });
    }

    // Declared before the button, so it is still alive while the button is destroyed.
    SevoLookAndFeel lookAndFeel;
    DrawableButton button;
};

TEST_F(ButtonTest, HasTheProgramsNameAndColours)
{
    EXPECT_EQ(button.getName(), "corvane_sevo_button");
    // This button has no look set on it, so the colours found do not come from the fixture's look.
    DrawableButton plain;
    EXPECT_EQ(plain.findColour(juce::DrawableButton::backgroundColourId), Palette::buttonBackground);
    EXPECT_EQ(plain.findColour(juce::DrawableButton::textColourId), Palette::buttonText);
    EXPECT_EQ(plain.getFont().getTypefacePtr(), bodyFont(14.0f).getTypefacePtr());
}

TEST_F(ButtonTest, FixedImageSitsAtTheMarginAndTheTextFollowsIt)
{
    giveImage();
    button.setText("Go to the amplifier page");
    // The margin is the space left over and under the image: (40 - 24) / 2 = 8, used on the left
    // as well.
    EXPECT_EQ(button.getImageBounds(), (juce::Rectangle<float>{8.0f, 8.0f, 24.0f, 24.0f}));

    const auto image = paintToImage(button);
    EXPECT_EQ(image.getPixelAt(20, 20), juce::Colours::red);
    // Column 4 lies in the left margin and column 36 in the gap between the image, which ends at
    // 32, and the text.
    EXPECT_EQ(image.getPixelAt(4, 20).getARGB(), Palette::buttonBackground.getARGB());
    EXPECT_EQ(image.getPixelAt(36, 20).getARGB(), Palette::buttonBackground.getARGB());
    // Text left-aligned from x = 40.
    const auto ink = inkColumns(image, {10, 30});
    ASSERT_TRUE(ink.has_value());
    // 8 + 24 + 8 = 40 is where the text box begins; the three extra columns allow for the blank
    // space a glyph has on its left. The red image does not count as ink.
    EXPECT_GE(ink->getStart(), 40);
    EXPECT_LE(ink->getStart(), 43);
}

TEST_F(ButtonTest, TextWithoutImageIsCentred)
{
    button.setText("OK");
    const auto ink = inkColumns(paintToImage(button), {10, 30});
    ASSERT_TRUE(ink.has_value());
    // The middle of the inked columns is compared with half the width of 200; the tolerance covers
    // uneven space at the sides of the glyphs.
    EXPECT_NEAR((ink->getStart() + ink->getEnd()) / 2.0, 100.0, 3.0);
}

TEST_F(ButtonTest, DisabledTextIsDrawnAtAlphaPointThree)
{
    // Without a background, the alpha in the picture is that of the text alone.
    button.setDrawsBackground(false);
    button.setText("WWW");
    // Large, heavy letters make sure that some pixels are completely covered, which the expected
    // 255 depends on.
    button.setFont(headingFont(30.0f));
    EXPECT_EQ(maxAlpha(paintToImage(button), {0, 0, 200, 40}), 255);
    button.setEnabled(false);
    // 0.3 x 255 = 76.5, so 77 give or take one.
    EXPECT_NEAR(maxAlpha(paintInto(200, 40, [&](juce::Graphics& g) { button.paintButton(g, false, false); }),
                         {0, 0, 200, 40}),
                77, 1);
}

TEST_F(ButtonTest, PressedTextIsContrasted)
{
    button.setDrawsBackground(false);
    button.setText("WWW");
    button.setFont(headingFont(30.0f));
    const auto brightest = [&](bool down)
    {
        const auto image = paintInto(200, 40, [&](juce::Graphics& g) { button.paintButton(g, false, down); });
        juce::Colour result;
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 200; ++x)
                if (image.getPixelAt(x, y).getAlpha() == 255)
                    result = image.getPixelAt(x, y);
        return result;
    };
    EXPECT_EQ(brightest(false), juce::Colours::white);
    // White can only contrast by getting darker, so a pressed white text turns slightly grey.
    EXPECT_TRUE(sameArgb(brightest(true), juce::Colours::white.contrasting(0.05f), 2));
}

TEST_F(ButtonTest, PressAndReleaseHandlersReplaceTheButtonsOwnHandling)
{
    int clicks = 0;
    button.onClick = [&]
    {
        ++clicks;
    };
    const auto left = juce::ModifierKeys{juce::ModifierKeys::leftButtonModifier};

    // With no handler set, the button's own handling runs and shows as the down state. The state
    // is then put back so that the second half starts from normal.
    button.mouseDown(mouseEvent(button, left));
    EXPECT_EQ(button.getState(), juce::Button::buttonDown);
    button.setState(juce::Button::buttonNormal);

    int downs = 0;
    int ups = 0;
    button.mouseDownHandler = [&](const juce::MouseEvent& e)
    {
        EXPECT_EQ(e.eventComponent, &button);
        ++downs;
    };
    button.mouseUpHandler = [&](const juce::MouseEvent&)
    {
        ++ups;
    };
    button.mouseDown(mouseEvent(button, left));
    button.mouseUp(mouseEvent(button, {}));
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // The handlers ran once each, yet the state never left normal and no click was sent, so the
    // button's own press and release code was skipped.
    EXPECT_EQ(button.getState(), juce::Button::buttonNormal);
    EXPECT_EQ(clicks, 0);
}

TEST(LinkButtonTest, DrawsBlueTextWithoutBackgroundAndShowsTheHand)
{
    SevoLookAndFeel lookAndFeel;
    LinkButton link;
    link.setLookAndFeel(&lookAndFeel);
    link.setSize(120, 30);
    link.setText("Privacy policy");
    const auto image = paintToImage(link);
    // The look is detached as soon as the picture is taken; the remaining checks do not need it.
    link.setLookAndFeel(nullptr);
    EXPECT_EQ(image.getPixelAt(2, 2).getAlpha(), 0);
    EXPECT_EQ(link.findColour(juce::DrawableButton::textColourId), Palette::linkBlue);
    // The corner pixel shows that there is no background, so a high alpha in the picture must come
    // from the text.
    EXPECT_GT(maxAlpha(image, {0, 0, 120, 30}), 200);
    EXPECT_EQ(link.getMouseCursor(), juce::MouseCursor(juce::MouseCursor::PointingHandCursor));
}

TEST(AttributedLabelTest, TextAreaIsNinetyPercentCentredWhenTheStringIsCentred)
{
    AttributedLabel label;
    label.setSize(200, 40);
    const auto inkOf = [&](juce::Justification justification)
    {
        juce::AttributedString text;
        text.append("Amplifier firmware text that wraps inside the label", bodyFont(14.0f),
                    juce::Colours::white);
        text.setJustification(justification);
        label.setText(text);
        return inkColumns(paintToImage(label), {0, 40});
    };
    const auto left = inkOf(juce::Justification::topLeft);
    ASSERT_TRUE(left.has_value());
    EXPECT_LE(left->getStart(), 2);
    // A left-aligned text starts at the edge and wraps within 90 percent of the width: 0.9 x 200 =
    // 180.
    EXPECT_LT(left->getEnd(), 180);

    const auto centred = inkOf(juce::Justification::centred);
    ASSERT_TRUE(centred.has_value());
    // Centring the string also moves its area: 200 - 180 leaves 20, so 10 columns stay free on
    // each side and the ink lies between 10 and 190.
    EXPECT_GE(centred->getStart(), 10);
    EXPECT_LT(centred->getEnd(), 190);
    EXPECT_NEAR((centred->getStart() + centred->getEnd()) / 2.0, 100.0, 3.0);

    label.setEnabled(false);
    // Disabling changes the alpha of the component itself, so enabling it has to restore full
    // opacity.
    EXPECT_NEAR(label.getAlpha(), 0.5f, 0.01f);
    label.setEnabled(true);
    EXPECT_FLOAT_EQ(label.getAlpha(), 1.0f);
}

// A drawable 20 x 10: red left half, blue right half.
std::unique_ptr<juce::Drawable> twoHalves()
{
    auto composite = std::make_unique<juce::DrawableComposite>();
    // A composite deletes its children when it is destroyed, which is why ownership is released to
    // it.
    composite->addAndMakeVisible(filledRectangle({0.0f, 0.0f, 10.0f, 10.0f}, juce::Colours::red).release());
    composite->addAndMakeVisible(filledRectangle({10.0f, 0.0f, 10.0f, 10.0f}, juce::Colours::blue).release());
    // Sets the content area to the 20 x 10 that both children cover; the scaling in the tests
    // starts from that size.
    composite->resetContentAreaAndBoundingBoxToFitChildren();
    return composite;
}

TEST(DrawableComponentTest, FillsItsAreaCentredKeepingProportions)
{
    DrawableComponent component;
    component.setSize(40, 40);
    component.setDrawable(twoHalves());
    const auto image = paintToImage(component);

    // Headless there is no display: rendered at scale 1, the picture's own size.
    EXPECT_EQ(component.getImage().getBounds(), (juce::Rectangle<int>{0, 0, 40, 40}));
    // Scaled by 4 to fill the height, centred: the outer quarters of the width are cropped.
    EXPECT_EQ(image.getPixelAt(2, 20), juce::Colours::red);
    // The scaled picture is 80 x 40, of which 20 columns are cut off on each side. The border
    // between red and blue therefore stays in the middle, at column 20.
    EXPECT_EQ(image.getPixelAt(18, 20), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(22, 20), juce::Colours::blue);
    EXPECT_EQ(image.getPixelAt(38, 20), juce::Colours::blue);
    // Fitting the whole picture inside would give 40 x 20 and leave row 2 clear; an opaque pixel
    // there shows that the height is filled.
    EXPECT_EQ(image.getPixelAt(20, 2).getAlpha(), 255);
}

TEST(DrawableComponentTest, CompositeIsFittedByItsContentArea)
{
    auto composite = std::make_unique<juce::DrawableComposite>();
    composite->addAndMakeVisible(filledRectangle({0.0f, 0.0f, 10.0f, 10.0f}, juce::Colours::red).release());
    // The content area is twice the child, so the child fills only the top-left quarter.
    composite->setContentArea({0.0f, 0.0f, 20.0f, 20.0f});
    DrawableComponent component;
    component.setSize(40, 40);
    component.setDrawable(std::move(composite));
    const auto image = paintToImage(component);
    // The scale is 40 / 20 = 2, so the child covers 20 x 20. Had the child's own bounds been used,
    // it would fill everything and (30, 30) would be red.
    EXPECT_EQ(image.getPixelAt(10, 10), juce::Colours::red);
    EXPECT_EQ(image.getPixelAt(30, 30).getAlpha(), 0);
}

TEST(DrawableComponentTest, RendersAgainAtTheNewSizeAndDimsWhenDisabled)
{
    DrawableComponent component;
    component.setSize(40, 40);
    std::shared_ptr<juce::Drawable> drawable = twoHalves();
    component.setDrawable(drawable);
    EXPECT_EQ(component.getDrawable(), drawable);
    // The first paint renders a picture for 40 x 40, so the second one can show that an earlier
    // picture is not kept after a change of size.
    paintToImage(component);
    component.setSize(80, 20);
    paintToImage(component);
    EXPECT_EQ(component.getImage().getBounds(), (juce::Rectangle<int>{0, 0, 80, 20}));

    component.setEnabled(false);
    EXPECT_NEAR(component.getAlpha(), 0.5f, 0.01f);
}

TEST(DrawableComponentTest, WithoutDrawablePaintsNothing)
{
    DrawableComponent component;
    component.setSize(40, 40);
    EXPECT_EQ(maxAlpha(paintToImage(component), {0, 0, 40, 40}), 0);
}

TEST(ScaleableLabelTest, FontScalesWithTheHeightOverTheReferenceArea)
{
    ScaleableLabel label;
    // The reference font and area are given before the size, so each later resize scales from 14
    // at a height of 30.
    label.setFontAndArea(bodyFont(14.0f), {0, 0, 100, 30});
    label.setSize(100, 60);
    // 14 x 60 / 30 = 28. Below, a height of 15 gives 7, so each size is worked out from the
    // reference and not from the previous font.
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 28.0f);
    EXPECT_EQ(label.getFont().getTypefacePtr(), bodyFont(14.0f).getTypefacePtr());
    label.setSize(100, 15);
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 7.0f);
    EXPECT_EQ(label.findColour(juce::Label::textColourId), juce::Colours::white);
    EXPECT_EQ(label.getJustificationType(), juce::Justification::centred);
}

TEST(ScaleableLabelTest, WithoutReferenceHeightTheFontStays)
{
    ScaleableLabel label;
    // A font set this way brings no reference area, so there is no height to divide by and the
    // resize must leave 12 as it is.
    label.setFont(bodyFont(12.0f));
    label.setSize(100, 60);
    EXPECT_FLOAT_EQ(label.getFont().getHeight(), 12.0f);
}

} // namespace
} // namespace kvex::sevo::ui
