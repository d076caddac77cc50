/*
 * Reports a right-button press at once, without waiting for the release.
 */
#include "application/ui/toolkit/ContextMenuGesture.h"

namespace kvex::sevo::ui
{

void ContextMenuGesture::mouseDown(const juce::MouseEvent& event)
{
    if (event.mods.isRightButtonDown())
        requested.emit(event.getScreenPosition());
}

} // namespace kvex::sevo::ui
