/*
 * Draws the application's buttons, text fields, dialogs, menus and tooltips in its own colours and
 * typefaces, on top of JUCE's V4 look. The constructor installs the colours that the drawing
 * methods later look up through findColour, so a component can still override them for itself.
 * Other shades come straight from the palette and can't be overridden that way. Buttons and text
 * editors share one focus ring, which appears only where the component or one of its parents has
 * asked for it.
 */
#include "application/ui/toolkit/SevoLookAndFeel.h"

#include "application/ui/toolkit/EmbeddedTypefaces.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{

constexpr float buttonCorner = 4.0f;
constexpr float textFieldCorner = 3.0f;
constexpr float pressedContrast = 0.05f;
constexpr float disabledAlpha = 0.3f;
constexpr int headerBandHeight = 70;
constexpr int headerBodyTop = 60;
constexpr float headerCorner = 14.0f;
constexpr float tooltipCorner = 4.0f;
constexpr float tooltipMaxWidth = 400.0f;
constexpr float focusRingThickness = 2.0f;

juce::LookAndFeel_V4::ColourScheme sevoColourScheme()
{
    // The values are positional: they must stay in the order in which JUCE's ColourScheme takes
    // them.
    return {
        juce::Colour{0xff15191b}, // window background
        juce::Colour{0xff1b1c1c}, // widget background
        juce::Colour{0xff14181a}, // menu background
        juce::Colour{0xff8e989b}, // outline
        juce::Colour{0xffaaaaaa}, // default text
        juce::Colour{0xff42a2c8}, // default fill
        juce::Colour{0xffffffff}, // highlighted text
        juce::Colour{0xff181f22}, // highlighted fill
        juce::Colour{0xffaaaaaa}, // menu text
    };
}

// A one-pixel line drawn half a pixel inside the edge covers the edge pixels fully.
juce::Rectangle<float> outlineBounds(juce::Rectangle<int> area)
{
    return area.toFloat().reduced(0.5f);
}

} // namespace

// Only the presence of this property counts, not its value, so setting it to false still turns the
// ring on; remove it to turn the ring off.
const juce::Identifier SevoLookAndFeel::focusIndicatorProperty{"showsFocusIndicator"};

SevoLookAndFeel::SevoLookAndFeel()
{
    // Must come before the single colours below, because setting a scheme reinitialises the
    // component colours from it and would overwrite them.
    setColourScheme(sevoColourScheme());

    const std::pair<int, juce::Colour> componentColours[] = {
        {juce::PopupMenu::backgroundColourId, Palette::menuBackground},
        {juce::PopupMenu::highlightedBackgroundColourId, Palette::selectionBackground},
        {juce::ScrollBar::thumbColourId, Palette::scrollThumb},
        {juce::ListBox::outlineColourId, Palette::border},
        {juce::TextButton::buttonColourId, Palette::buttonBackground},
        {juce::TextButton::textColourOnId, Palette::buttonText},
        {juce::TextEditor::backgroundColourId, Palette::textFieldBackground},
        {juce::TextEditor::outlineColourId, Palette::textFieldOutline},
        {juce::TextEditor::focusedOutlineColourId, Palette::textFieldOutline},
        {juce::TextEditor::shadowColourId, juce::Colour{0xff000000}},
        {juce::TextEditor::textColourId, juce::Colour{0xffffffff}},
        {juce::CaretComponent::caretColourId, juce::Colour{0xffffffff}},
    };
    for (const auto& [id, colour] : componentColours)
        setColour(id, colour);

    // Also drops typefaces that were cached for names before this look existed.
    setDefaultSansSerifTypeface(EmbeddedTypefaces::get(EmbeddedTypefaces::Face::body));
}

void SevoLookAndFeel::drawButtonBackground(juce::Graphics& g, juce::Button& button,
                                           const juce::Colour& colour, bool /*highlighted*/, bool down)
{
    const auto area = button.getLocalBounds();
    if (area.isEmpty())
        return;

    const auto alpha = button.isEnabled() ? 1.0f : disabledAlpha;
    // A pressed button is shifted 5% towards black or white, whichever contrasts with its colour.
    // withAlpha replaces the colour's own alpha, so the fill is fully opaque when enabled and 0.3
    // when disabled.
    g.setColour((down ? colour.contrasting(pressedContrast) : colour).withAlpha(alpha));
    g.fillRoundedRectangle(area.toFloat(), buttonCorner);

    // Only a colour set on this very button counts as specified; otherwise the palette's outline
    // is used.
    const auto outline = button.isColourSpecified(buttonOutlineColourId)
                             ? button.findColour(buttonOutlineColourId)
                             : Palette::buttonOutline;
    g.setColour(outline.withAlpha(alpha));
    g.drawRoundedRectangle(outlineBounds(area), buttonCorner, 1.0f);
    // Drawn last, so the ring lies over the fill and the outline.
    if (showsFocusIndicator(button))
        drawFocusIndicator(g, area.toFloat(), buttonCorner);
}

void SevoLookAndFeel::drawButtonText(juce::Graphics& g, juce::TextButton& button, bool /*highlighted*/,
                                     bool /*down*/)
{
    const auto font = bodyFont(14.0f);
    g.setFont(font);
    // Here the alpha is multiplied, so a translucent text colour stays translucent and fades
    // further when disabled.
    g.setColour(button.findColour(juce::TextButton::textColourOnId)
                    .withMultipliedAlpha(button.isEnabled() ? 1.0f : disabledAlpha));

    const auto width = button.getWidth();
    const auto height = button.getHeight();
    // The indents shrink with the button. With a font 14 high, a free-standing 135 by 44 button
    // gets 4 above and below and min(8, 2 + 22 / 2) = 8 at each side, leaving 119 for the text. A
    // side joined to another button gets min(8, 2 + 22 / 4) = 7.
    const auto yIndent = juce::jmin(4, button.proportionOfHeight(0.3f));
    const auto corner = juce::jmin(width, height) / 2;
    const auto fontPart = juce::roundToInt(font.getHeight() * 0.6f);
    const auto leftIndent = juce::jmin(fontPart, 2 + corner / (button.isConnectedOnLeft() ? 4 : 2));
    const auto rightIndent = juce::jmin(fontPart, 2 + corner / (button.isConnectedOnRight() ? 4 : 2));
    const auto textWidth = width - leftIndent - rightIndent;

    // On a very narrow button the indents can use up the whole width: at 4 by 20 each side takes
    // 3, which leaves -2, and no text is drawn.
    if (textWidth > 0)
        g.drawFittedText(button.getButtonText(), leftIndent, yIndent, textWidth, height - yIndent * 2,
                         juce::Justification::centred, 2);
}

void SevoLookAndFeel::fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                               juce::TextEditor& editor)
{
    g.setColour(editor.findColour(juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle(0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height),
                           textFieldCorner);
}

void SevoLookAndFeel::drawTextEditorOutline(juce::Graphics& g, int width, int height,
                                            juce::TextEditor& editor)
{
    if (!editor.isEnabled())
        return;

    // Focus on a child of the editor counts here, while the ring below needs the focus on the
    // editor itself. A read-only editor keeps the plain outline even when focused.
    const auto focused = editor.hasKeyboardFocus(true) && !editor.isReadOnly();
    if (focused && showsFocusIndicator(editor))
    {
        drawFocusIndicator(g, juce::Rectangle<int>(width, height).toFloat(), textFieldCorner);
        return;
    }
    // The constructor gives both ids the same colour, so without the ring a focused field looks
    // different only if its own colours were changed.
    g.setColour(editor.findColour(focused ? juce::TextEditor::focusedOutlineColourId
                                          : juce::TextEditor::outlineColourId));
    g.drawRoundedRectangle(outlineBounds({width, height}), textFieldCorner, 1.0f);
}

void SevoLookAndFeel::drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert,
                                   const juce::Rectangle<int>& /*textArea*/, juce::TextLayout& textLayout)
{
    drawDialogBox(g, alert, alert.findColour(juce::AlertWindow::backgroundColourId), textLayout);
}

// Paints the optional header band, then the body with its border, then the text. The window opts
// in through its properties, again by presence alone, and "hasHeaderRounded" has an effect only
// together with "hasHeader".
void SevoLookAndFeel::drawDialogBox(juce::Graphics& g, juce::Component& window, juce::Colour background,
                                    const juce::TextLayout& textLayout)
{
    const auto width = window.getWidth();
    const auto height = window.getHeight();
    const auto& properties = window.getProperties();

    auto top = 0;
    if (properties.contains("hasHeader"))
    {
        const juce::Rectangle<int> band{0, 0, width, headerBandHeight};
        g.setColour(Palette::headerBackground);
        if (properties.contains("hasHeaderRounded"))
            g.fillRoundedRectangle(band.toFloat(), headerCorner);
        else
            g.fillRect(band);
        // The body covers the band's lower part, and with it the lower rounded corners.
        top = headerBodyTop;
    }

    const juce::Rectangle<int> body{0, top, width, height - top};
    g.setColour(background);
    g.fillRect(body);
    g.setColour(Palette::headerDivider);
    g.drawRect(body, 1);

    // The layout gets the whole window, not just the body, so its text may also fall on the
    // header.
    textLayout.draw(g, window.getLocalBounds().toFloat());
}

void SevoLookAndFeel::drawPopupMenuBackground(juce::Graphics& g, int width, int height)
{
    g.fillAll(findColour(juce::PopupMenu::backgroundColourId));
    g.setColour(Palette::border);
    g.drawRect(0, 0, width, height, 1);
}

juce::Font SevoLookAndFeel::getPopupMenuFont()
{
    return bodyFont(14.0f);
}

void SevoLookAndFeel::drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height)
{
    const juce::Rectangle<int> area{width, height};
    g.setColour(Palette::tooltipBackground);
    g.fillRoundedRectangle(area.toFloat(), tooltipCorner);
    g.setColour(Palette::tooltipBorder);
    g.drawRoundedRectangle(outlineBounds(area), tooltipCorner, 1.0f);

    juce::AttributedString attributed;
    attributed.setJustification(juce::Justification::centred);
    attributed.append(text, bodyFont(12.0f), Palette::tooltipText);

    juce::TextLayout layout;
    // Lines wrap at 400 pixels whatever the tooltip's width; drawing then centres the finished
    // block in the actual area.
    layout.createLayout(attributed, tooltipMaxWidth);
    layout.draw(g, area.toFloat());
}

bool SevoLookAndFeel::isProgressBarOpaque(juce::ProgressBar& /*bar*/)
{
    // A bar that isn't opaque makes JUCE paint what lies behind it first, so areas the bar leaves
    // uncovered show the parent.
    return false;
}

juce::Typeface::Ptr SevoLookAndFeel::getTypefaceForFont(const juce::Font& font)
{
    // Embedded faces take precedence; a font without one falls back to JUCE's own lookup.
    if (auto face = EmbeddedTypefaces::forFont(font))
        return face;
    return LookAndFeel_V4::getTypefaceForFont(font);
}

bool SevoLookAndFeel::showsFocusIndicator(const juce::Component& component)
{
    // The component must hold the focus itself, so a parent of the focused control doesn't draw a
    // second ring.
    if (!component.hasKeyboardFocus(false))
        return false;
    // The walk starts at the component and goes up through its parents, so setting the property
    // once on a window covers every control inside it.
    for (auto* part = &component; part != nullptr; part = part->getParentComponent())
    {
        if (part->getProperties().contains(focusIndicatorProperty))
            return true;
    }
    return false;
}

void SevoLookAndFeel::drawFocusIndicator(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize)
{
    // Inside the edge, so a parent that clips its children still shows the whole ring.
    g.setColour(Palette::focusIndicator);
    // A stroke is centred on its path, so moving the path in by half the thickness, 1 pixel, makes
    // the 2-pixel ring end exactly at the area's edge.
    g.drawRoundedRectangle(area.reduced(focusRingThickness / 2.0f), cornerSize, focusRingThickness);
}

} // namespace kvex::sevo::ui
