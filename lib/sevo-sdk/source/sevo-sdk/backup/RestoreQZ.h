#pragma once

#include "sevo-sdk/model/AmpIndex.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace kvex::sevo::backup
{

/// Reads a QZ backup file and checks all of it before anything may be sent: the family, exactly
/// the line's number of presets that all parse, the settings and quick-access slots in range.
class RestoreQZ
{
public:
    /// What a checked backup holds: compact preset documents in slot order and the quick-access
    /// slots to set, exactly as many as the amplifier has.
    struct Contents
    {
        std::vector<std::string> presets;
        std::vector<interface::AmpIndex> qaSlots;
    };

    explicit RestoreQZ(std::string path);

    /// Throws std::runtime_error (or the decompressor's or JSON reader's error) on any fault.
    Contents read(std::int32_t family, std::size_t presetCount, std::size_t qaSlotCount) const;

private:
    std::string path;
};

} // namespace kvex::sevo::backup
