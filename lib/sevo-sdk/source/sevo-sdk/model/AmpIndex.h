#pragma once

#include <cstdint>

namespace kvex::sevo::interface
{

/// A preset slot of the amplifier, 0-based; -1 is no slot.
using AmpIndex = int64_t;

} // namespace kvex::sevo::interface
