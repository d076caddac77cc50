#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"

#include <juce_graphics/juce_graphics.h>

namespace kvex::sevo::ui
{

// A colour that follows a flag owned elsewhere: the colour for true while the flag is true, the
// colour for false otherwise. Callers change the two colours through the owned properties; the
// value is recomputed with `set`, so `changed` fires only when the resulting colour changes.
class ToggleColour : public ObservableProperty<juce::Colour>
{
public:
    ToggleColour(ObservableProperty<bool>& flag, juce::Colour colourForTrue, juce::Colour colourForFalse);

    ObservableProperty<juce::Colour> trueColour;
    ObservableProperty<juce::Colour> falseColour;

private:
    void recompute();

    // The flag's last value, kept here so that a flag destroyed first leaves nothing dangling.
    bool flagValue_;
    // Ends first: the flag may outlive this colour.
    ScopedConnection flagConnection_;
};

} // namespace kvex::sevo::ui
