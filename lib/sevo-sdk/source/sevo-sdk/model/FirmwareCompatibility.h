#pragma once

#include <cstdint>

namespace kvex::sevo::interface
{

/// The verdict on the amplifier's firmware version against the supported window. Until the
/// version is known there is no verdict: the subject replays nothing before the first one.
enum class FirmwareCompatibility : std::int32_t
{
    compatible = 0,
    firmwareTooNew = 1,
    firmwareTooOld = 2,
};

} // namespace kvex::sevo::interface
