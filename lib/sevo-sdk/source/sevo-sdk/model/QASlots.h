#pragma once

#include <cstdint>
#include <vector>

namespace kvex::sevo::interface
{

/// The footswitch's quick-access presets, as 0-based slots in order.
struct QASlots
{
    std::vector<std::uint64_t> slots;

    bool operator==(const QASlots& other) const { return slots == other.slots; }
    bool operator!=(const QASlots& other) const { return !(*this == other); }
};

} // namespace kvex::sevo::interface
