#pragma once

#include <cstdint>
#include <limits>
#include <optional>

namespace kvex::sevo::events
{

/// A 0-based preset slot of the amplifier; all bits set means no slot.
using AmpIndex = std::uint64_t;

inline constexpr AmpIndex noAmpIndex = std::numeric_limits<AmpIndex>::max();

/// The amplifier counts slots from 1 in 32 bits. The conversions work in 64 bits so that neither
/// the "no slot" value nor an out-of-range wire number can wrap around into a real slot.
inline AmpIndex fromWireSlot(std::int64_t wireSlot)
{
    return wireSlot < 1 ? noAmpIndex : static_cast<AmpIndex>(wireSlot) - 1;
}

/// No value for "no slot" and for slots that the wire cannot carry.
inline std::optional<std::int32_t> toWireSlot(AmpIndex slot)
{
    constexpr auto wireMax = static_cast<AmpIndex>(std::numeric_limits<std::int32_t>::max());
    if (slot >= wireMax)
    {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(slot + 1);
}

} // namespace kvex::sevo::events
