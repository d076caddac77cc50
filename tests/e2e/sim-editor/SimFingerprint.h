#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvex::sevo::test
{

// FNV-1a as decimal text: enough to compare an image with what the device received without dumping
// megabytes. The dump writes it and the flows compute it of the image they handed in.
inline std::string fingerprintOf(const std::vector<std::uint8_t>& bytes)
{
    std::uint64_t hash = 14695981039346656037ull;
    for (const auto byte : bytes)
    {
        hash ^= byte;
        hash *= 1099511628211ull;
    }
    return std::to_string(hash);
}

} // namespace kvex::sevo::test
