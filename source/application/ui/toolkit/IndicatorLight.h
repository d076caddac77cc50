#pragma once

#include "application/support/ObservableProperty.h"
#include "application/ui/toolkit/ToggleColour.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A status lamp: a disc at the top-left corner, green while on and grey while off.
class IndicatorLight : public juce::Component
{
public:
    IndicatorLight();

    ObservableProperty<bool> on{false};
    ToggleColour lampColour;

    void paint(juce::Graphics& g) override;
};

} // namespace kvex::sevo::ui
