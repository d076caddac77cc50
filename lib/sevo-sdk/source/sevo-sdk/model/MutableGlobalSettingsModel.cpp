/*
 * Copies existing settings into an editable object whose setters overwrite the inherited fields as
 * given, with slots as 0-based indexes and no range check.
 */
#include "sevo-sdk/model/MutableGlobalSettingsModel.h"

#include <utility>

namespace kvex::sevo::model
{

MutableGlobalSettingsModel::MutableGlobalSettingsModel(const GlobalSettingsModel& settings)
    : GlobalSettingsModel(settings)
{
}

void MutableGlobalSettingsModel::setUsbGain(float usbGain)
{
    gain = usbGain;
}

void MutableGlobalSettingsModel::setQASlots(std::vector<uint64_t> qaSlots)
{
    slots = std::move(qaSlots);
}

} // namespace kvex::sevo::model
