/*
 * Draws a button's background and text itself and leaves the image to the JUCE base class, which
 * places it in the box from getImageBounds. paintButton reads the same box to start the text after
 * the image, so the two can't drift apart. A press or release handler, when set, takes the event
 * away from the base class.
 */
#include "application/ui/toolkit/DrawableButton.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{

constexpr float disabledTextAlpha = 0.3f;
constexpr float pressedContrast = 0.05f;

} // namespace

DrawableButton::DrawableButton()
    : juce::DrawableButton("corvane_sevo_button", juce::DrawableButton::ImageFitted)
    , font(bodyFont(14.0f))
{
    setColour(juce::DrawableButton::backgroundColourId, Palette::buttonBackground);
    setColour(juce::DrawableButton::textColourId, Palette::buttonText);
}

void DrawableButton::setText(const juce::String& newText)
{
    // Callers set the same text again and again (the help panel on every look): only a change repaints.
    if (newText == text)
    {
        return;
    }
    text = newText;
    repaint();
}

juce::String DrawableButton::getText() const
{
    return text;
}

void DrawableButton::setFont(const juce::Font& newFont)
{
    font = newFont;
    repaint();
}

void DrawableButton::setDrawsBackground(bool shouldDraw)
{
    drawsBackground = shouldDraw;
    repaint();
}

void DrawableButton::setImageSize(int width, int height)
{
    imageWidth = width;
    imageHeight = height;
    // The base class positions the image in resized, so a new box takes effect only once that
    // runs.
    resized();
}

void DrawableButton::mouseDown(const juce::MouseEvent& event)
{
    // With a handler set, the base class never sees the press, so the button neither shows as down
    // nor clicks from it.
    if (mouseDownHandler)
        mouseDownHandler(event);
    else
        juce::DrawableButton::mouseDown(event);
}

void DrawableButton::mouseUp(const juce::MouseEvent& event)
{
    if (mouseUpHandler)
        mouseUpHandler(event);
    else
        juce::DrawableButton::mouseUp(event);
}

juce::Rectangle<float> DrawableButton::getImageBounds() const
{
    // Without a fixed size the box is the whole button and the margin comes out as 0.
    const auto width = imageWidth.value_or(getWidth());
    const auto height = imageHeight.value_or(getHeight());
    // The same margin on the left as at the top.
    const auto margin = (getHeight() - height) / 2;
    return juce::Rectangle<int>{margin, margin, width, height}.toFloat();
}

void DrawableButton::paintButton(juce::Graphics& g, bool highlighted, bool down)
{
    if (drawsBackground)
        getLookAndFeel().drawButtonBackground(g, *this, findColour(juce::DrawableButton::backgroundColourId),
                                              highlighted, down);
    if (text.isEmpty())
        return;

    auto justification = juce::Justification::centred;
    auto offset = 0;
    if (getCurrentImage() != nullptr)
    {
        // The image's margin repeated after it.
        const auto image = getImageBounds().toNearestInt();
        justification = juce::Justification::centredLeft;
        // In a button 44 high with a 20 by 20 image the margin is 12, so the text starts at 12 +
        // 20 + 12 = 44.
        offset = image.getX() + image.getWidth() + image.getX();
    }
    // An image as wide as the button leaves no room, and the width is held at 0 instead of going
    // negative.
    const auto area = getLocalBounds().withX(offset).withWidth(juce::jmax(0, getWidth() - offset));

    auto colour =
        findColour(juce::DrawableButton::textColourId).withAlpha(isEnabled() ? 1.0f : disabledTextAlpha);
    if (down)
        colour = colour.contrasting(pressedContrast);
    g.setColour(colour);
    g.setFont(font);
    g.drawText(text, area, justification, true);
}

} // namespace kvex::sevo::ui
