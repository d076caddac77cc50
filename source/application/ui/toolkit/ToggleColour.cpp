#include "application/ui/toolkit/ToggleColour.h"

namespace kvex::sevo::ui
{

ToggleColour::ToggleColour(ObservableProperty<bool>& flag, juce::Colour colourForTrue,
                           juce::Colour colourForFalse)
    : ObservableProperty<juce::Colour>(flag.value ? colourForTrue : colourForFalse)
    , trueColour(colourForTrue)
    , falseColour(colourForFalse)
    , flagValue_(flag.value)
{
    // The two colour properties end with this object, so their plain handles need no keeping.
    trueColour.connect([this](const juce::Colour&) { recompute(); });
    falseColour.connect([this](const juce::Colour&) { recompute(); });
    flagConnection_ = flag.connect(
        [this](const bool& flagNow)
        {
            flagValue_ = flagNow;
            recompute();
        });
}

void ToggleColour::recompute()
{
    set(flagValue_ ? trueColour.value : falseColour.value);
}

} // namespace kvex::sevo::ui
