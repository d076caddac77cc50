#pragma once

#include "backup/Backup.h"

#include <nlohmann/json.hpp>

#include <string>

namespace kvex::sevo::backup
{

/// Writes the 60 presets, the USB gain and the quick-access slots of a QZ amplifier.
class BackupQZ : public Backup
{
public:
    static constexpr std::size_t requiredPresets = 60;

    using Backup::Backup;

    void write(const model::PresetListModel& presets, const model::GlobalSettingsModel& settings,
               std::int32_t family) override;

    /// "Did not retrieve correct number of presets. Found <found>, require <required>!"
    static std::string presetCountText(std::size_t found, std::size_t required);

    /// Throws std::runtime_error unless the list holds exactly 60 presets.
    static nlohmann::json toJson(const model::PresetListModel& presets,
                                 const model::GlobalSettingsModel& settings, std::int32_t family);
};

} // namespace kvex::sevo::backup
