#pragma once

#include "amp-sim/SimDevice.h"

#include <nlohmann/json.hpp>

namespace kvex::sevo::test
{

// What a flow asserts on a simulated device. An amplifier: every slot's document (with
// SEVO_SIM_DUMP_SLOTS=1), the current slot
// and whether it is edited or auditioned, USB gain, quick-access slots, firmware version, the
// requests received by kind. An amplifier in update mode: what it received of an image and whether
// it finished. No names: the tests read them from the documents, so the dump, asked for often,
// stays cheap.
nlohmann::json describeDeviceState(const ampsim::SimDevice& device);

} // namespace kvex::sevo::test
