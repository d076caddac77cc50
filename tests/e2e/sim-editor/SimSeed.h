#pragma once

#include "amp-sim/SimDevice.h"

#include <cstdint>
#include <memory>
#include <string>

namespace kvex::sevo::test
{

// The simulated device for an entry of SEVO_SIM_DEVICES: an amplifier in update mode for the
// update-mode product ids, otherwise the amplifier SimHarness::makeAmplifier makes of it.
std::shared_ptr<ampsim::SimDevice> makeSimDevice(const std::string& spec);

// Applies the JSON file named by SEVO_SIM_SEED, when there is one, before the editor starts:
//   {"services": {...}  written as the editor's services file,
//    "devices": [{"presets": {"<slot>": "<document>", ...}, "usbGain": dB, "quickAccess": [slots],
//                 "firmwareVersion": "x.y.z", "replies": "reports" | "acknowledgements"}, ...],
//    "firmwareImages": "<folder>"  the editor's built-in firmware images (see SimFirmwareImages)}
// The entries of "devices" apply to the attached amplifiers in attach order. A seed that cannot be
// read ends the program: a flow on the wrong state would only fail later and less clearly.
void applySeedFromEnvironment();

} // namespace kvex::sevo::test
