#pragma once

#include "application/support/Signal.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A press with the right button (other keys may be held), with the screen position of the press.
class ContextMenuGesture : public juce::MouseListener
{
public:
    void mouseDown(const juce::MouseEvent& event) override;

    Signal<juce::Point<int>> requested;
};

} // namespace kvex::sevo::ui
