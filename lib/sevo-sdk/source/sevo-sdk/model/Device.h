#pragma once

#include <cstdint>
#include <string>

namespace kvex::sevo::interface
{

/// Amplifier family. Presets, backups and the DSP-unit tables are keyed by it; the first two
/// are older lines the editor recognises but does not edit.
enum Device : int32_t
{
    KestrinQY = 0,
    Dovra = 1,
    KestrinQZ = 2,
    DovraQZ = 3,
    Unknown = 4
};

/// Family of an amplifier model (DeviceType): update-mode, absent and foreign devices are Unknown.
Device deviceTypeToFamily(int32_t deviceType);

namespace conversions
{
/// Key text of a family ("kestrin-qz", ...); throws std::invalid_argument outside 0 to 4.
std::string family_to_string(int32_t family);

/// Family of an exact, case-sensitive key; any other text is Unknown. Never throws.
Device string_to_family(const std::string& key);
} // namespace conversions

} // namespace kvex::sevo::interface
