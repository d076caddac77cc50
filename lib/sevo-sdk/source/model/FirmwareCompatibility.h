#pragma once

#include <cstdint>

namespace kvex::sevo::interface
{

/// The verdict on the amplifier's firmware version against the supported window.
enum class FirmwareCompatibility : std::int32_t
{
    compatible = 0,
    firmwareTooNew = 1,
    firmwareTooOld = 2,
    undetermined = 3,
};

} // namespace kvex::sevo::interface
