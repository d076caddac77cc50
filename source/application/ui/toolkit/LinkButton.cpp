/*
 * Gets its look by configuring the base button once, at construction; the mouse cursor is supplied
 * on request.
 */
#include "application/ui/toolkit/LinkButton.h"

#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

LinkButton::LinkButton()
{
    setDrawsBackground(false);
    setColour(juce::DrawableButton::textColourId, Palette::linkBlue);
}

juce::MouseCursor LinkButton::getMouseCursor()
{
    return juce::MouseCursor::PointingHandCursor;
}

} // namespace kvex::sevo::ui
