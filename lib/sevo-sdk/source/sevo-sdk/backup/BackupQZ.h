#pragma once

#include "sevo-sdk/model/Backup.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include <string>

namespace kvex::sevo::model
{
class PresetListModel;
class GlobalSettingsModel;
} // namespace kvex::sevo::model

namespace kvex::sevo::backup
{

/// Writes the 60 presets, the USB gain and the quick-access slots of a QZ amplifier.
class BackupQZ : public Backup
{
public:
    using Backup::Backup;

    void write(model::SevoDeviceModel& model) override;
    void write(const model::PresetListModel& presets, const model::GlobalSettingsModel& settings,
               std::int32_t family) const;

    /// Throws std::runtime_error unless the list holds exactly 60 presets.
    static nlohmann::json toJson(const model::PresetListModel& presets,
                                 const model::GlobalSettingsModel& settings, std::int32_t family);
};

} // namespace kvex::sevo::backup
