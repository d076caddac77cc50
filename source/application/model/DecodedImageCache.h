#pragma once

#include "model/ResourceList.h"

#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

namespace kvex::sevo::ui
{

/// Decoded pictures of the image catalog, keyed by their resource bytes, within a byte budget:
/// the least recently drawn picture goes first. Pictures handed out are lazy: a PNG's handle knows
/// its size from the header and decodes through this cache on its first draw, and again after it
/// was evicted. Message thread only.
class DecodedImageCache : public std::enable_shared_from_this<DecodedImageCache>
{
public:
    struct PngHeader
    {
        int width = 0;
        int height = 0;
        bool alpha = false;
    };

    explicit DecodedImageCache(std::size_t budgetBytes);

    /// Size and alpha of a PNG from its header, without decoding; nothing for other data.
    static std::optional<PngHeader> readPngHeader(ResourceView resource);

    /// A picture of the resource: lazy for a PNG, decoded at once otherwise (invalid when JUCE
    /// reads no image from the data, as for SVG). Never draw into it: it is shared.
    juce::Image imageFor(ResourceView resource);

    /// The decoded pixels of a PNG, from the cache or decoded now, in the format its header gives.
    juce::Image decoded(ResourceView resource, juce::Image::PixelFormat format, int width, int height);

    std::size_t bytes() const { return bytes_; }
    std::size_t budget() const { return budget_; }
    std::size_t entries() const { return entries_.size(); }
    std::size_t decodeCount() const { return decodes_; }

private:
    struct Entry
    {
        const char* key;
        juce::Image image;
        std::size_t bytes;
    };

    void evictOverBudget();

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::size_t decodes_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<const char*, std::list<Entry>::iterator> index_;
};

} // namespace kvex::sevo::ui
