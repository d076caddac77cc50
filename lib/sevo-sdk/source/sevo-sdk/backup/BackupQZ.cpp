/*
 * Takes presets, settings and family from a model or from the caller and has BackupFileQZ build
 * the JSON and write it to the path.
 */
#include "sevo-sdk/backup/BackupQZ.h"

#include "sevo-sdk/backup/BackupFileQZ.h"
#include "sevo-sdk/model/GlobalSettingsModel.h"
#include "sevo-sdk/model/PresetListModel.h"
#include "sevo-sdk/model/SevoDeviceModel.h"

namespace kvex::sevo::backup
{

nlohmann::json BackupQZ::toJson(const model::PresetListModel& presets,
                                const model::GlobalSettingsModel& settings, std::int32_t family)
{
    return BackupFileQZ::contents(family, presets.signalChainModels(), settings);
}

void BackupQZ::write(model::SevoDeviceModel& model)
{
    write(model.presetList(), model.globalSettings(), model.deviceFamily());
}

void BackupQZ::write(const model::PresetListModel& presets, const model::GlobalSettingsModel& settings,
                     std::int32_t family) const
{
    // The JSON is complete before writeFile opens the path, so a wrong preset count, say 59,
    // throws while an existing backup is still untouched.
    BackupFileQZ::writeFile(path(), toJson(presets, settings, family));
}

} // namespace kvex::sevo::backup
