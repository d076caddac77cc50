/*
 * Draws buttons, text editors, dialog boxes, popup menus and tooltips into in-memory images and
 * compares chosen pixels, alphas and colour ids with fixed values. One base fixture owns the
 * look-and-feel, and derived fixtures add the component that is drawn. Some tests call a drawing
 * method of the look directly, which isolates one layer such as the text. Others paint the whole
 * component, so that the colours it looks up are covered too. Components that are given the look
 * have it taken off again in the fixture's destructor.
 */
#include "application/ui/toolkit/EmbeddedTypefaces.h"
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"

#include "support/Pixels.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{
namespace
{

using test::alphaAt;
using test::maxAlpha;
using test::paintInto;
using test::paintToImage;
using test::sameArgb;

class LookAndFeelTest : public ::testing::Test
{
protected:
    // Being in the base class, it is built before the components of derived fixtures and destroyed
    // after them.
    SevoLookAndFeel lookAndFeel;
};

TEST_F(LookAndFeelTest, SetsTheSchemeAndTheComponentColours)
{
    struct ColourCase
    {
        int id;
        juce::uint32 argb;
    };
    // The values are laid out as 0xAARRGGBB. The scroll bar's thumb is the one translucent entry:
    // white at alpha 0x40, which is 64 of 255 or about a quarter.
    const ColourCase cases[] = {
        {juce::ResizableWindow::backgroundColourId, 0xff15191b},
        {juce::PopupMenu::backgroundColourId, 0xff14181a},
        {juce::PopupMenu::highlightedBackgroundColourId, 0xff222222},
        {juce::ScrollBar::thumbColourId, 0x40ffffff},
        {juce::ListBox::outlineColourId, 0xff2b2f30},
        {juce::TextButton::buttonColourId, 0xff333333},
        {juce::TextButton::textColourOnId, 0xff809699},
        {juce::TextEditor::backgroundColourId, 0xff202324},
        {juce::TextEditor::outlineColourId, 0xff2d3133},
        {juce::TextEditor::focusedOutlineColourId, 0xff2d3133},
        {juce::TextEditor::shadowColourId, 0xff000000},
        {juce::TextEditor::textColourId, 0xffffffff},
        {juce::CaretComponent::caretColourId, 0xffffffff},
    };
    for (const auto& c : cases)
        EXPECT_EQ(lookAndFeel.findColour(c.id).getARGB(), c.argb) << std::hex << c.id;

    const auto scheme = lookAndFeel.getCurrentColourScheme();
    using UI = juce::LookAndFeel_V4::ColourScheme::UIColour;
    EXPECT_EQ(scheme.getUIColour(UI::widgetBackground).getARGB(), 0xff1b1c1cu);
    EXPECT_EQ(scheme.getUIColour(UI::defaultFill).getARGB(), 0xff42a2c8u);
    EXPECT_EQ(scheme.getUIColour(UI::menuText).getARGB(), 0xffaaaaaau);
}

TEST_F(LookAndFeelTest, FontsAskedForByNameResolveToTheEmbeddedFaces)
{
    using Face = EmbeddedTypefaces::Face;
    struct NameCase
    {
        juce::Font font;
        Face face;
    };
    // The Arial and Liberation Sans entries must end at the same face. The last two fonts name no
    // family, so they check what JUCE's default sans-serif name resolves to, plain and bold.
    const NameCase cases[] = {
        {juce::Font("Open Sans", "Semilight", 14.0f), Face::body},
        {juce::Font("Open Sans", "Bold", 14.0f), Face::bodyBold},
        {juce::Font("League Spartan", "Bold", 14.0f), Face::heading},
        {juce::Font("Arial", "Bold", 14.0f), Face::arialBold},
        {juce::Font("Liberation Sans", "Bold", 14.0f), Face::arialBold},
        {juce::Font(14.0f), Face::body},
        {juce::Font(14.0f, juce::Font::bold), Face::bodyBold},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE((c.font.getTypefaceName() + " " + c.font.getTypefaceStyle()).toStdString());
        // Typeface pointers compare by address, so the look has to return the very object that
        // get() hands out; another instance of the same font would fail.
        EXPECT_EQ(lookAndFeel.getTypefaceForFont(c.font), EmbeddedTypefaces::get(c.face));
    }
    // A family with no embedded counterpart must not be replaced by one of the embedded faces.
    EXPECT_FALSE(EmbeddedTypefaces::isEmbedded(
        lookAndFeel.getTypefaceForFont(juce::Font("DejaVu Serif", "Book", 14.0f)).get()));
}

TEST_F(LookAndFeelTest, JuceWidgetsUseTheBodyFaceWhileItIsTheDefaultLook)
{
    // A font resolves its typeface through the application-wide default look, not through the look
    // of the component that uses it, so the fixture's look has to be the default while the label
    // is asked.
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    juce::Label label{"label", "Text"};
    const auto face = label.getFont().getTypefacePtr();
    // The default look is global and this one dies with the fixture, so it is reset before the
    // check. The face stays valid because the pointer shares ownership of it.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    EXPECT_EQ(face, EmbeddedTypefaces::get(EmbeddedTypefaces::Face::body));
}

// A text button painted by the look, 100 x 30, with a white text so that its alpha shows.
class ButtonPicture : public LookAndFeelTest
{
protected:
    ButtonPicture()
    {
        button.setLookAndFeel(&lookAndFeel);
        button.setBounds(0, 0, 100, 30);
        button.setColour(juce::TextButton::textColourOnId, juce::Colours::white);
    }
    // Detaches the look while both objects still exist, so that no component refers to it when the
    // base class destroys it.
    ~ButtonPicture() override { button.setLookAndFeel(nullptr); }

    // Paints the background alone, with the fill colour passed in rather than looked up. This
    // helper takes down first, whereas drawButtonBackground takes highlighted first.
    juce::Image background(bool down, bool highlighted = false)
    {
        return paintInto(
            100, 30,
            [&](juce::Graphics& g)
            { lookAndFeel.drawButtonBackground(g, button, Palette::buttonBackground, highlighted, down); });
    }
    // Paints the text without a background, so any alpha in the picture comes from the glyphs.
    juce::Image text()
    {
        return paintInto(100, 30,
                         [&](juce::Graphics& g) { lookAndFeel.drawButtonText(g, button, false, false); });
    }

    juce::TextButton button{"OK"};
    // Ten pixels in from the left is clear of both the outline and the short centred text. The
    // outline is sampled in the middle of the top row, away from the corners.
    const juce::Point<int> fill{10, 15};
    const juce::Point<int> outline{50, 0};
};

TEST_F(ButtonPicture, EnabledButtonHasOpaqueFillAndDefaultOutline)
{
    const auto image = paintToImage(button);
    EXPECT_EQ(image.getPixelAt(fill.x, fill.y).getARGB(), 0xff333333u);
    EXPECT_EQ(image.getPixelAt(outline.x, outline.y).getARGB(), 0xff111111u);
    EXPECT_EQ(maxAlpha(text(), {20, 5, 60, 20}), 255);
}

TEST_F(ButtonPicture, DisabledButtonDrawsFillOutlineAndTextAtAlphaPointThree)
{
    button.setEnabled(false);
    const auto image = background(false);
    // 0.3 x 255 is 76.5, hence 77 with a tolerance of one for rounding.
    EXPECT_NEAR(alphaAt(image, fill.x, fill.y), 77, 1);
    // Forcing the alpha to 1 leaves just the colour to compare. ARGB images store premultiplied
    // colours, so at alpha 77 one stored step is worth about 3.3 colour steps, which the tolerance
    // of 3 allows for.
    EXPECT_TRUE(sameArgb(image.getPixelAt(fill.x, fill.y).withAlpha(1.0f), Palette::buttonBackground, 3));
    // The outline lies over the fill, each at 0.3.
    const auto expectedEdge =
        Palette::buttonBackground.withAlpha(0.3f).overlaidWith(Palette::buttonOutline.withAlpha(0.3f));
    // Two layers at 0.3 add up to an alpha of 0.3 + 0.7 x 0.3 = 0.51, so the edge is denser than
    // the fill.
    EXPECT_TRUE(sameArgb(image.getPixelAt(outline.x, outline.y), expectedEdge, 3))
        << image.getPixelAt(outline.x, outline.y).toDisplayString(true) << " vs "
        << expectedEdge.toDisplayString(true);
    const auto textAlpha = maxAlpha(text(), {20, 5, 60, 20});
    // Thin antialiased strokes may not cover any pixel completely, so the lower limit leaves room
    // below the nominal 77.
    EXPECT_GT(textAlpha, 60);
    EXPECT_LE(textAlpha, 77);
}

TEST_F(ButtonPicture, PressedButtonIsContrastedAndHoverChangesNothing)
{
    const auto normal = background(false).getPixelAt(fill.x, fill.y);
    const auto pressed = background(true).getPixelAt(fill.x, fill.y);
    const auto hovered = background(false, true).getPixelAt(fill.x, fill.y);
    EXPECT_EQ(hovered, normal);
    EXPECT_NE(pressed, normal);
    EXPECT_GT(pressed.getBrightness(), normal.getBrightness());
    // For a dark colour, contrasting() moves towards white, which agrees with the brightness check
    // before it.
    EXPECT_EQ(pressed, Palette::buttonBackground.contrasting(0.05f));
}

TEST_F(ButtonPicture, OutlineColourOfTheButtonReplacesTheDefault)
{
    // The id belongs to the look, but the colour is set on the button, so it affects this button
    // alone.
    button.setColour(SevoLookAndFeel::buttonOutlineColourId, juce::Colour{0xff27925e});
    EXPECT_EQ(background(false).getPixelAt(outline.x, outline.y).getARGB(), 0xff27925eu);
}

TEST_F(ButtonPicture, EmptyButtonDrawsNothing)
{
    // Just the button has no width. The picture stays 100 x 30, so anything drawn in spite of that
    // would be seen.
    button.setSize(0, 30);
    const auto image =
        paintInto(100, 30,
                  [&](juce::Graphics& g)
                  { lookAndFeel.drawButtonBackground(g, button, Palette::buttonBackground, false, false); });
    EXPECT_EQ(maxAlpha(image, {0, 0, 100, 30}), 0);
}

class TextEditorPicture : public LookAndFeelTest
{
protected:
    TextEditorPicture()
    {
        editor.setLookAndFeel(&lookAndFeel);
        editor.setBounds(0, 0, 120, 30);
    }
    ~TextEditorPicture() override { editor.setLookAndFeel(nullptr); }

    juce::TextEditor editor;
};

TEST_F(TextEditorPicture, EnabledEditorHasAnOutlineAndDisabledOneNone)
{
    const auto enabled = paintToImage(editor);
    EXPECT_EQ(enabled.getPixelAt(60, 15).getARGB(), 0xff202324u);
    EXPECT_EQ(enabled.getPixelAt(60, 0).getARGB(), 0xff2d3133u);

    editor.setEnabled(false);
    const auto disabled = paintToImage(editor);
    // The edges are compared with the centre instead of a fixed colour, so the check is about the
    // missing outline and not about which background a disabled editor has.
    EXPECT_EQ(disabled.getPixelAt(60, 0), disabled.getPixelAt(60, 15));
    EXPECT_EQ(disabled.getPixelAt(0, 15), disabled.getPixelAt(60, 15));
}

// A dialog window 200 x 150 with a green body, drawn by the look's dialog box.
class DialogBoxPicture : public LookAndFeelTest
{
protected:
    DialogBoxPicture() { window.setSize(200, 150); }

    juce::Image draw()
    {
        // An empty layout keeps text out of the picture, so the samples see just the boxes.
        juce::TextLayout layout;
        return paintInto(200, 150,
                         [&](juce::Graphics& g)
                         { SevoLookAndFeel::drawDialogBox(g, window, juce::Colour{0xff00ff00}, layout); });
    }

    juce::Component window;
};

TEST_F(DialogBoxPicture, HeaderBandIsSquareUnlessRounded)
{
    // The dialog's shape is chosen by properties on the window; the look reads them at each
    // drawing, so one window serves for both variants.
    window.getProperties().set("hasHeader", true);
    const auto square = draw();
    EXPECT_EQ(square.getPixelAt(0, 0).getARGB(), 0xff26282au);
    EXPECT_EQ(square.getPixelAt(100, 30).getARGB(), 0xff26282au);
    // The body starts at 60 and covers the band's lower ten rows.
    EXPECT_EQ(square.getPixelAt(100, 65).getARGB(), 0xff00ff00u);

    window.getProperties().set("hasHeaderRounded", true);
    const auto rounded = draw();
    // The corner is transparent because the picture starts clear and the rounded band leaves that
    // pixel out.
    EXPECT_EQ(alphaAt(rounded, 0, 0), 0);
    EXPECT_EQ(rounded.getPixelAt(100, 30).getARGB(), 0xff26282au);
    // At the left edge just under row 60 both variants agree, so the rounding does not show where
    // the body begins.
    EXPECT_EQ(rounded.getPixelAt(0, 62).getARGB(), square.getPixelAt(0, 62).getARGB());
}

TEST_F(DialogBoxPicture, WithoutHeaderTheBodyFillsTheWindow)
{
    const auto image = draw();
    // Row 5 would lie in the header band if there were one.
    EXPECT_EQ(image.getPixelAt(100, 5).getARGB(), 0xff00ff00u);
    EXPECT_EQ(image.getPixelAt(100, 145).getARGB(), 0xff00ff00u);
    // The 1-pixel divider outline lies over the body's edge.
    EXPECT_NE(image.getPixelAt(100, 0).getARGB(), 0xff00ff00u);
}

TEST_F(LookAndFeelTest, PopupMenuAndTooltipBackgrounds)
{
    const auto menu =
        paintInto(80, 40, [&](juce::Graphics& g) { lookAndFeel.drawPopupMenuBackground(g, 80, 40); });
    EXPECT_EQ(menu.getPixelAt(40, 20).getARGB(), 0xff14181au);
    EXPECT_EQ(menu.getPixelAt(40, 0).getARGB(), 0xff2b2f30u);

    // The tooltip's text is empty, so the centre pixel shows the background alone.
    const auto tip = paintInto(120, 30, [&](juce::Graphics& g) { lookAndFeel.drawTooltip(g, "", 120, 30); });
    EXPECT_TRUE(sameArgb(tip.getPixelAt(60, 15), juce::Colour{0x99000000}, 2));
    // The outline lies over a translucent fill, and the two together are denser than the fill's
    // 0x99.
    EXPECT_GT(tip.getPixelAt(60, 0).getAlpha(), 0x99);
}

} // namespace
} // namespace kvex::sevo::ui
