#pragma once

#include <cstdint>
#include <vector>

namespace kvex
{

using ByteBuffer = std::vector<std::uint8_t>;

} // namespace kvex
