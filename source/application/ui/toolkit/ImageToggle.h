#pragma once

#include "application/support/ObservableProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// Two images and a state that follows a juce::Value: the first image while the state is true,
// the second while it is false. Callers refer the value to the one that drives the toggle; the
// toggle itself does not react to clicks.
class ImageToggle : public juce::ImageComponent, private juce::Value::Listener
{
public:
    ImageToggle();

    ObservableProperty<juce::Image> onImage;
    ObservableProperty<juce::Image> offImage;
    ObservableProperty<bool> state{false};

    juce::Value& getValue() { return value; }
    void setState(bool newState);

private:
    void valueChanged(juce::Value& changedValue) override;
    void showImage();

    juce::Value value{false};
    bool appliedState = false;
};

} // namespace kvex::sevo::ui
