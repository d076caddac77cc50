/*
 * Reads a version text into four numbers and judges it by comparing them, in order, with a lowest
 * and a highest supported version.
 */
#include "sevo-sdk/interface/FirmwareVersion.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace kvex::sevo::interface
{

const char* const FirmwareVersion::lowestSupported = "2.0.6";
const char* const FirmwareVersion::highestSupported = "2.0.999";

FirmwareVersion::FirmwareVersion(const std::string& text)
{
    std::size_t at = 0;
    for (auto& part : parts)
    {
        if (at >= text.size() || !std::isdigit(static_cast<unsigned char>(text[at])))
        {
            return;
        }
        // Held in 64 bits: a value capped at the 32-bit maximum still has room for one more
        // decimal digit.
        std::uint64_t value = 0;
        while (at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])))
        {
            // Saturates rather than wrapping into a small, "supported" number.
            value = std::min<std::uint64_t>(value * 10 + static_cast<std::uint64_t>(text[at] - '0'),
                                            std::numeric_limits<std::uint32_t>::max());
            ++at;
        }
        part = static_cast<std::uint32_t>(value);
        // May step past the end after the last number; the size check at the top of the loop
        // catches that.
        ++at; // one separator character
    }
}

FirmwareCompatibility FirmwareVersion::compatibilityOf(const std::string& text)
{
    const FirmwareVersion version(text);
    if (version < FirmwareVersion(lowestSupported))
    {
        return FirmwareCompatibility::firmwareTooOld;
    }
    if (version > FirmwareVersion(highestSupported))
    {
        return FirmwareCompatibility::firmwareTooNew;
    }
    return FirmwareCompatibility::compatible;
}

} // namespace kvex::sevo::interface
