#pragma once

#include "sevo-sdk/model/FirmwareCompatibility.h"

#include <array>
#include <cstdint>
#include <string>

namespace kvex::sevo::interface
{

/// An amplifier firmware version: major, minor, patch, build. Read as number, separator,
/// number ... up to the first part that is not a number; parts not read are 0.
class FirmwareVersion
{
public:
    explicit FirmwareVersion(const std::string& text);

    bool operator<(const FirmwareVersion& other) const { return parts < other.parts; }
    bool operator>(const FirmwareVersion& other) const { return other < *this; }
    const std::array<std::uint32_t, 4>& numbers() const { return parts; }

    static const char* const lowestSupported;  // "2.0.6"
    static const char* const highestSupported; // "2.0.999"

    /// The verdict on a version against the supported window (both bounds included).
    static FirmwareCompatibility compatibilityOf(const std::string& text);

private:
    std::array<std::uint32_t, 4> parts{};
};

} // namespace kvex::sevo::interface
