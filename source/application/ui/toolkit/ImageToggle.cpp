#include "application/ui/toolkit/ImageToggle.h"

namespace kvex::sevo::ui
{

ImageToggle::ImageToggle()
{
    // The properties are members: their signals end with this toggle, so the handles need not be
    // kept.
    onImage.connect([this](const juce::Image&) { showImage(); });
    offImage.connect([this](const juce::Image&) { showImage(); });
    state.connect([this](const bool&) { showImage(); });
    value.addListener(this);
}

void ImageToggle::setState(bool newState)
{
    if (newState == appliedState)
        return;
    if (static_cast<bool>(value.getValue()) != newState)
        value = newState;
    appliedState = newState;
    state.set(newState);
    repaint();
}

void ImageToggle::valueChanged(juce::Value& changedValue)
{
    if (changedValue.refersToSameSourceAs(value))
        setState(static_cast<bool>(changedValue.getValue()));
}

void ImageToggle::showImage()
{
    setImage(state.value ? onImage.value : offImage.value);
}

} // namespace kvex::sevo::ui
