#pragma once

#include "sevo-sdk/model/PresetName.h"

#include <cstdint>
#include <limits>

namespace kvex::sevo::interface
{

/// The preset the amplifier shows: its name, slot (all bits set for none) and edited flag.
struct PresetListInfo
{
    PresetName presetName = PresetName::emptyName();
    std::uint64_t currentPresetIndex = std::numeric_limits<std::uint64_t>::max();
    bool presetEdited = false;
};

} // namespace kvex::sevo::interface
