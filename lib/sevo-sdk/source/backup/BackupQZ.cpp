#include "backup/BackupQZ.h"

#include "backup/BackupFileQZ.h"
#include "interface/Device.h"
#include "model/GlobalSettingsModel.h"
#include "model/PresetListModel.h"

#include <stdexcept>

namespace kvex::sevo::backup
{

std::string BackupQZ::presetCountText(std::size_t found, std::size_t required)
{
    return "Did not retrieve correct number of presets. Found " + std::to_string(found) + ", require " +
           std::to_string(required) + "!";
}

nlohmann::json BackupQZ::toJson(const model::PresetListModel& presets,
                                const model::GlobalSettingsModel& settings, std::int32_t family)
{
    if (presets.size() != requiredPresets)
    {
        throw std::runtime_error(presetCountText(presets.size(), requiredPresets));
    }
    nlohmann::json object = nlohmann::json::object();
    object["family"] = interface::conversions::family_to_string(family);
    nlohmann::json list = nlohmann::json::array();
    for (const auto& preset : presets.signalChainModels())
    {
        nlohmann::json document;
        preset.serialize(document);
        list.push_back(std::move(document));
    }
    object["presets"] = std::move(list);
    nlohmann::json settingsJson;
    settings.serialize(settingsJson);
    object["settings"] = std::move(settingsJson);
    return object;
}

void BackupQZ::write(const model::PresetListModel& presets, const model::GlobalSettingsModel& settings,
                     std::int32_t family)
{
    BackupFileQZ::writeFile(path(), toJson(presets, settings, family));
}

} // namespace kvex::sevo::backup
