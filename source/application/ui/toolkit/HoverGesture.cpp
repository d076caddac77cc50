/*
 * Turns JUCE's mouse enter and exit callbacks into one observable flag.
 */
#include "application/ui/toolkit/HoverGesture.h"

namespace kvex::sevo::ui
{

void HoverGesture::mouseEnter(const juce::MouseEvent&)
{
    hovered.set(true);
}

void HoverGesture::mouseExit(const juce::MouseEvent&)
{
    hovered.set(false);
}

} // namespace kvex::sevo::ui
