#pragma once

#include "application/support/ObservableProperty.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// Whether the mouse is over the component or one of its children (moving onto a child gives an
// exit and then an enter, so it ends true).
class HoverGesture : public juce::MouseListener
{
public:
    void mouseEnter(const juce::MouseEvent& event) override;
    void mouseExit(const juce::MouseEvent& event) override;

    ObservableProperty<bool> hovered{false};
};

} // namespace kvex::sevo::ui
