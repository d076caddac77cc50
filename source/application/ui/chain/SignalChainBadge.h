#pragma once

#include "application/ui/toolkit/BorderedLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A section caption in a thin frame ("PRE FX", "AMP", "POST FX"); a click on it focuses its section.
class SignalChainBadge : public BorderedLabel
{
public:
    static const juce::Colour frameColour;

    explicit SignalChainBadge(const juce::String& caption);
};

} // namespace kvex::sevo::ui
