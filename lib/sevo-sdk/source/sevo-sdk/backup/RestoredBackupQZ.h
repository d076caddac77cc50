#pragma once

#include "sevo-sdk/model/AmpIndex.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <vector>

namespace kvex::sevo::backup
{

/// A backup that has passed every check and may be written to the amplifier: its presets in
/// slot order and exactly as many quick-access slots as the amplifier has.
struct RestoredBackupQZ
{
    std::vector<model::SignalChainModel> presets;
    std::vector<interface::AmpIndex> qaSlots;
};

} // namespace kvex::sevo::backup
