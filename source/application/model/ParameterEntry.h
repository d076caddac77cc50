#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <string>

namespace kvex::sevo::ui
{

// One parameter of a shown node, as the views bind to it. Both values are shared: a copy of the
// entry, or a juce::Value made from one of its values, refers to the same underlying value, so a
// knob that writes its position and a label that shows the text never hold copies.
struct ParameterEntry
{
    std::string nodeId;
    std::string controlId;
    // The normalised position (0 to 1) as a double; a bool for the "bypass" entry.
    juce::Value value;
    // The display text: the formatted value with its units.
    juce::Value text;
};

} // namespace kvex::sevo::ui
