/*
 * Passes mouse presses and releases on to the callbacks that are set; without a callback, the
 * event has no effect.
 */
#include "application/ui/toolkit/InterceptorComponent.h"

namespace kvex::sevo::ui
{

void InterceptorComponent::mouseDown(const juce::MouseEvent& event)
{
    if (onMouseDown)
        onMouseDown(event);
}

void InterceptorComponent::mouseUp(const juce::MouseEvent& event)
{
    if (onMouseUp)
        onMouseUp(event);
}

} // namespace kvex::sevo::ui
