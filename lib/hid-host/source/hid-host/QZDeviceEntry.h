#pragma once

#include <cstdint>
#include <optional>

namespace kvex
{

// An attached amplifier as the link lists it. The connection manager gives the kinds their meaning.
struct QZDeviceEntry
{
    std::int32_t kind = 0;
    std::int32_t productId = 0;

    bool operator==(const QZDeviceEntry& other) const
    {
        return kind == other.kind && productId == other.productId;
    }
};

constexpr std::uint16_t qzVendorId = 0x1ED8;

// The kind of each product id the link serves; none for any other id.
constexpr std::optional<std::int32_t> qzProductKind(std::uint16_t productId)
{
    switch (productId)
    {
    case 0x32:
        return 0;
    case 0x33:
        return 1;
    case 0x37:
        return 2;
    case 0x34:
        return 3;
    case 0x38:
        return 4;
    case 0x35:
        return 5;
    case 0x36:
        return 6;
    default:
        return std::nullopt;
    }
}

} // namespace kvex
