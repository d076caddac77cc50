#pragma once

#include "application/ui/toolkit/CorvaneComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// An indeterminate busy indicator: the look-and-feel's spinning wait animation, repainted every
// 50 ms while visible.
class Spinner : public CorvaneComponent, public juce::Timer
{
public:
    Spinner();

    void paint(juce::Graphics& g) override;
    void timerCallback() override;
};

} // namespace kvex::sevo::ui
