/*
 * Recognises a click by pairing a press with its release: the press arms the gesture and stores
 * its time, and a release with the same press time disarms it and may emit the signal.
 */
#include "application/ui/toolkit/ClickGesture.h"

namespace kvex::sevo::ui
{

namespace
{

bool isPlainLeftButton(const juce::ModifierKeys& modifiers)
{
    // Compares the whole flag set, so a held Shift or a second button disqualifies the click.
    return modifiers.getRawFlags() == juce::ModifierKeys::leftButtonModifier;
}

bool releasedInsidePressedComponent(const juce::MouseEvent& event)
{
    auto* pressed = event.originalComponent;
    if (pressed == nullptr)
        return true;
    // The event may be relative to the listening parent, so its position is converted to the
    // pressed child first.
    const auto position = event.getEventRelativeTo(pressed).position;
    return pressed->isEnabled() && pressed->getLocalBounds().toFloat().contains(position);
}

} // namespace

void ClickGesture::mouseDown(const juce::MouseEvent& event)
{
    if (!isPlainLeftButton(event.mods))
        return;
    armed_ = true;
    pressTime_ = event.mouseDownTime;
}

void ClickGesture::mouseUp(const juce::MouseEvent& event)
{
    if (!armed_ || event.mouseDownTime != pressTime_)
        return;
    // Cleared before emitting, since a handler may delete this object.
    armed_ = false;
    if (isPlainLeftButton(event.mods) && releasedInsidePressedComponent(event))
        clicked.emit();
}

} // namespace kvex::sevo::ui
