/*
 * Starts from a default or copied preset info and replaces its name, taking ownership of the one
 * passed in.
 */
#include "sevo-sdk/model/MutablePresetInfo.h"

namespace kvex::sevo::model
{

MutablePresetInfo::MutablePresetInfo() = default;

MutablePresetInfo::MutablePresetInfo(const PresetInfo& info)
    : PresetInfo(info)
{
}

MutablePresetInfo::~MutablePresetInfo() = default;

void MutablePresetInfo::setPresetName(std::unique_ptr<interface::PresetName> name)
{
    presetName_ = std::move(name);
}

} // namespace kvex::sevo::model
