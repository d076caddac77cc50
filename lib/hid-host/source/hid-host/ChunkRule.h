#pragma once

#include <cstddef>
#include <cstdint>

namespace kvex
{

struct ChunkStep
{
    std::uint8_t type;
    std::size_t count;
};

// The chunk that carries the next bytes of a message of `size` bytes of which `sent` have gone out: the
// rest as one last (0x35) chunk when it fits with the two header bytes, else 61 bytes in a first (0x33)
// or continuation (0x34) chunk.
constexpr ChunkStep chunkStep(std::size_t size, std::size_t sent, std::size_t chunkSize = 63)
{
    const std::size_t remaining = size - sent;
    if (remaining + 2 <= chunkSize)
    {
        return ChunkStep{0x35, remaining};
    }
    return ChunkStep{static_cast<std::uint8_t>(sent == 0 ? 0x33 : 0x34), chunkSize - 2};
}

} // namespace kvex
