#pragma once

#include "sevo-sdk/model/SignalChainModel.h"

#include <cstdint>
#include <string_view>

namespace kvex::sevo::model
{

/// The built-in empty preset of each QZ family, parsed once on first use (guitar for family 2,
/// bass for family 3). Never changed afterwards, so any thread may read them.
const SignalChainModel& emptyPresetQZGuitar();
const SignalChainModel& emptyPresetQZBass();

/// The built-in text of a QZ family's empty preset, for callers that need a fresh copy to edit;
/// empty for any other family.
std::string_view emptyPresetText(int32_t deviceFamily);

} // namespace kvex::sevo::model
