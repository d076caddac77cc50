/*
 * Turns a backup file into preset texts and slot numbers, once BackupFileQZ has checked the whole
 * file.
 */
#include "sevo-sdk/backup/RestoreQZ.h"

#include "sevo-sdk/backup/BackupFileQZ.h"
#include "sevo-sdk/util/ISerializable.h"

#include <utility>

namespace kvex::sevo::backup
{

RestoreQZ::RestoreQZ(std::string path)
    : path(std::move(path))
{
}

RestoreQZ::Contents RestoreQZ::read(std::int32_t family, std::size_t presetCount,
                                    std::size_t qaSlotCount) const
{
    // Any failed check throws here, before Contents exists, so the caller gets a complete result
    // or none.
    auto checked = BackupFileQZ::readChecked(path, family, presetCount, qaSlotCount);
    Contents contents;
    contents.qaSlots = std::move(checked.qaSlots);
    for (const auto& preset : checked.presets)
    {
        contents.presets.push_back(kvex::toJsonString(preset));
    }
    return contents;
}

} // namespace kvex::sevo::backup
