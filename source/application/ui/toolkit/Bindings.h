#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/PropertyBinding.h"
#include "application/support/SignalConnection.h"

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace juce
{
class Label;
}

namespace kvex::sevo::ui
{

// Bindings that set a component. Each returns the handles it made, as bindProperty does.

// The label's text follows the source, set without a change notification. A deleted label is
// skipped.
std::vector<SignalConnection> bindLabelText(ObservableProperty<std::string>& source, juce::Label& label);

// The label's text colour (juce::Label::textColourId) follows the source. A deleted label is skipped.
std::vector<SignalConnection> bindLabelTextColour(ObservableProperty<juce::Colour>& source,
                                                  juce::Label& label);

} // namespace kvex::sevo::ui
