#pragma once

#include <cstdint>
#include <string>

namespace kvex::sevo::interface
{

/// An attachable amplifier as the connection manager lists and publishes it. The default is
/// "no device" (type 13, empty name, product id 0).
struct DeviceInfo
{
    std::int32_t deviceType = 13;
    std::string displayName;
    std::int32_t productId = 0;

    bool operator==(const DeviceInfo& other) const
    {
        return deviceType == other.deviceType && displayName == other.displayName &&
               productId == other.productId;
    }
    bool operator!=(const DeviceInfo& other) const { return !(*this == other); }
};

} // namespace kvex::sevo::interface
