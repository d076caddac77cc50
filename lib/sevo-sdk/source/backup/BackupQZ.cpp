/*
 * Writes a QZ backup by handing the preset list's signal chain models, the settings and the family
 * to BackupFileQZ.
 */
#include "backup/BackupQZ.h"

#include "backup/BackupFileQZ.h"
#include "model/GlobalSettingsModel.h"
#include "model/PresetListModel.h"

namespace kvex::sevo::backup
{

nlohmann::json BackupQZ::toJson(const model::PresetListModel& presets,
                                const model::GlobalSettingsModel& settings, std::int32_t family)
{
    return BackupFileQZ::contents(family, presets.signalChainModels(), settings);
}

void BackupQZ::write(const model::PresetListModel& presets, const model::GlobalSettingsModel& settings,
                     std::int32_t family)
{
    // The document is complete before the file is opened, so a wrong preset count leaves an
    // existing file untouched.
    BackupFileQZ::writeFile(path(), toJson(presets, settings, family));
}

} // namespace kvex::sevo::backup
