/*
 * Turns JUCE's mouse callbacks into signals and drops the event details.
 */
#include "application/ui/toolkit/RawMouseEvents.h"

namespace kvex::sevo::ui
{

void RawMouseEvents::mouseDown(const juce::MouseEvent&)
{
    pressed.emit();
}

void RawMouseEvents::mouseUp(const juce::MouseEvent&)
{
    released.emit();
}

} // namespace kvex::sevo::ui
