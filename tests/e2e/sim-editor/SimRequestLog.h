#pragma once

#include "amp-sim/SimAmplifier.h"

#include <nlohmann/json.hpp>

namespace kvex::sevo::test
{

// Counts the requests an amplifier receives, by kind (the message's field name, such as
// "loadPreset"), so a flow can tell how often the editor asked for something, or that it never did.
// It watches through the amplifier's script and keeps every usual answer.
void countRequestsOf(ampsim::SimAmplifier& amplifier);
// The counts for the amplifier, as an object of kind to number; empty when it is not counted.
nlohmann::json requestCountsOf(const ampsim::SimAmplifier& amplifier);

} // namespace kvex::sevo::test
