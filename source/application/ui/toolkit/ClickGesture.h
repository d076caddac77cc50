#pragma once

#include "application/support/Signal.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A plain left click: a press with the left button alone, released inside the (enabled) component
// on which it began. Listening to nested children, it counts a click on any child.
class ClickGesture : public juce::MouseListener
{
public:
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    // Emitted last: a handler may delete the component that owns this gesture.
    Signal<> clicked;

private:
    bool armed_ = false;
    juce::Time pressTime_;
};

} // namespace kvex::sevo::ui
