#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::test
{

// Writes the simulator's state (attached devices, open handles, each amplifier's current preset) and
// the component tree under the window (class, component id, "infoTitle", screen bounds, shown) as
// JSON to $SEVO_SIM_DUMP, through a temporary file renamed over it. No window: only the simulator.
void writeStateDump(juce::Component* window);

} // namespace kvex::sevo::test
