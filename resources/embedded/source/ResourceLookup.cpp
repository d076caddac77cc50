/*
 * Finds embedded data by a binary search over entries sorted by hash, and file names by a linear
 * scan over name pointers. The search compares hashes only, so the table must be sorted by exactly
 * the hash computed here, and a change to one needs the same change to the other.
 */
#include "resources/ResourceTable.h"

#include <algorithm>

namespace kvex::sevo::resources
{

std::uint32_t resourceNameHash(const char* name) noexcept
{
    std::uint32_t h = 0;
    for (const char* c = name; *c != 0; ++c)
    {
        // Going through signed char makes bytes from 0x80 negative whatever the platform's plain
        // char is. "ab" gives 97 * 31 + 98 = 3105.
        h = h * 31u + static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<signed char>(*c)));
    }
    return h;
}

const char* findResource(const char* name, int& size) noexcept
{
    size = 0;
    if (name == nullptr || *name == 0)
    {
        return nullptr;
    }
    const auto hash = resourceNameHash(name);
    const auto* begin = detail::sortedEntries;
    const auto* end = detail::sortedEntries + detail::sortedEntryCount;
    const auto* found = std::lower_bound(
        begin, end, hash, [](const detail::ResourceEntry& entry, std::uint32_t h) { return entry.hash < h; });
    if (found == end || found->hash != hash)
    {
        return nullptr;
    }
    size = found->size;
    return found->data;
}

const char* findResourceFileName(const char* name) noexcept
{
    for (int i = 0; i < resourceCount; ++i)
    {
        if (resourceNames[i] == name)
        {
            return resourceFileNames[i];
        }
    }
    return nullptr;
}

} // namespace kvex::sevo::resources
