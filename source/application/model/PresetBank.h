#pragma once

#include <cstdint>

namespace kvex::sevo::ui
{

// The two banks of the preset browser.
enum class PresetBank : std::int32_t
{
    MyAmpPresets = 0,
    FactoryPresets = 1,
};

// The bank's name in usage events ("my_amp_presets", "factory_presets"); null for any other value.
const char* analyticsText(PresetBank bank);

} // namespace kvex::sevo::ui
