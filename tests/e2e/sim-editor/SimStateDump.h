#pragma once

#include <juce_gui_basics/juce_gui_basics.h>
#include <nlohmann/json.hpp>

namespace kvex::sevo::test
{

// Writes the simulator's state (attached devices, open handles, each amplifier's current preset) and
// the component tree under the window (class, component id, "infoTitle", screen bounds, shown) as
// JSON to $SEVO_SIM_DUMP, through a temporary file renamed over it. No window: only the simulator.
// Every other window on the desktop (menus, dialogs) is listed under "desktop" the same way, and the
// harness's figures go under "harness".
void writeStateDump(juce::Component* window, const nlohmann::json& harness = nlohmann::json::object());

} // namespace kvex::sevo::test
