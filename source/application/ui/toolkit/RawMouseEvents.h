#pragma once

#include "application/support/Signal.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// Every press and release, whatever the button.
class RawMouseEvents : public juce::MouseListener
{
public:
    void mouseDown(const juce::MouseEvent& event) override;
    void mouseUp(const juce::MouseEvent& event) override;

    Signal<> pressed;
    Signal<> released;
};

} // namespace kvex::sevo::ui
