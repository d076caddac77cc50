/*
 * Reads a backup file into preset texts and quick-access slots, checking family, preset count and
 * slot range on the way. Contents is returned only after the last check, so a failure yields an
 * exception and no partial result.
 */
#include "backup/RestoreQZ.h"

#include "backup/BackupFileQZ.h"
#include "backup/BackupQZ.h"
#include "interface/Device.h"
#include "model/MutableSignalChainModel.h"
#include "util/ISerializable.h"

#include <nlohmann/json.hpp>

#include <stdexcept>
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
    const auto json = BackupFileQZ::readFile(path);
    // The type tests come first so that a document without a text family reports a mismatch
    // instead of a JSON error.
    if (!json.is_object() || !json.contains("family") || !json["family"].is_string() ||
        interface::conversions::string_to_family(json["family"].get<std::string>()) != family)
    {
        throw std::runtime_error("Product Family does not match. Cannot restore this backup.");
    }
    const auto& presets = json.at("presets");
    if (!presets.is_array() || presets.size() != presetCount)
    {
        throw std::runtime_error(
            BackupQZ::presetCountText(presets.is_array() ? presets.size() : 0, presetCount));
    }
    Contents contents;
    for (const auto& document : presets)
    {
        const model::MutableSignalChainModel preset(document, family);
        contents.presets.push_back(kvex::toJsonString(preset));
    }
    contents.qaSlots = BackupFileQZ::readQASlots(qaSlotCount, json.at("settings"));
    for (const auto slot : contents.qaSlots)
    {
        // Negative values are ruled out before the cast, which would turn them into huge indexes.
        // With presetCount 60, 0 to 59 pass.
        if (slot < 0 || static_cast<std::size_t>(slot) >= presetCount)
        {
            throw std::runtime_error("Quick-access slot out of range. Cannot restore this backup.");
        }
    }
    return contents;
}

} // namespace kvex::sevo::backup
