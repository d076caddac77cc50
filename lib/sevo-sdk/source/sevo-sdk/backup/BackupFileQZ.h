#pragma once

#include "sevo-sdk/backup/RestoredBackupQZ.h"
#include "sevo-sdk/model/AmpIndex.h"
#include "sevo-sdk/model/GlobalSettingsModel.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

namespace kvex::sevo::backup
{

/// The backup file of a QZ amplifier: a zlib stream (RFC 1950) of one compact JSON object with
/// "family", "presets" and "settings". Writing and reading the file need no device, so the
/// device's backup and restore can check a file completely before talking to the amplifier.
class BackupFileQZ
{
public:
    /// Inflated contents beyond this are refused: a real backup is well under 1 MB, and a
    /// hostile file must not exhaust memory.
    static constexpr size_t maxInflatedSize = 4 * 1024 * 1024;
    /// A backup holds every preset slot of a QZ amplifier.
    static constexpr size_t backupPresetCount = 60;

    /// The object a backup file holds: the family's key, the presets in slot order and the
    /// settings. Throws std::runtime_error unless there are exactly backupPresetCount presets,
    /// and std::invalid_argument for a value that is no family.
    static nlohmann::json contents(int32_t family, const std::vector<model::SignalChainModel>& presets,
                                   const model::GlobalSettingsModel& settings);

    /// Writes the object compact (no white space, keys sorted) through the zlib compressor,
    /// replacing any file at the path. Throws std::runtime_error when the file cannot be opened
    /// or written.
    static void writeFile(const std::string& path, const nlohmann::json& contents);

    /// The same compressed text into a stream; path names the destination in the error. Throws
    /// std::runtime_error unless the stream took every byte.
    static void writeStream(std::ostream& out, const nlohmann::json& contents, const std::string& path);

    /// Inflates the whole file and parses it (a leading UTF-8 byte-order mark is skipped).
    /// Throws std::runtime_error for a file that cannot be opened or inflates beyond
    /// maxInflatedSize, the decompressor's error for a damaged stream and the JSON library's
    /// error for text that is not JSON.
    static nlohmann::json readFile(const std::string& path);

    /// The same for bytes already at hand (the stream is read to its end).
    static nlohmann::json readStream(std::istream& in);

    /// Exactly count slots: the settings' quick-access slots, and slot i itself where the
    /// settings have none. The settings are read as the global settings object.
    static std::vector<interface::AmpIndex> readQASlots(size_t count, const nlohmann::json& settings);

    /// Reads a backup and checks all of it, so that nothing reaches the amplifier unless the
    /// whole restore can go through: the family must be the device's, every preset must read
    /// and there must be exactly presetCount of them, the settings must read, and every
    /// quick-access slot must name one of the presets or none. Throws std::runtime_error with
    /// the reason, or the error of the file, decompressor or JSON reader.
    static RestoredBackupQZ readChecked(const std::string& path, int32_t deviceFamily, size_t presetCount,
                                        size_t qaSlotCount);

    /// The same check of a backup read from a stream (see readStream).
    static RestoredBackupQZ readChecked(std::istream& in, int32_t deviceFamily, size_t presetCount,
                                        size_t qaSlotCount);
};

} // namespace kvex::sevo::backup
