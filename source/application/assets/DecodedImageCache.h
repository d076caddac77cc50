#pragma once

#include "application/assets/ResourceList.h"

#include <juce_events/juce_events.h>
#include <juce_graphics/juce_graphics.h>

#include <cstddef>
#include <future>
#include <list>
#include <memory>
#include <optional>
#include <unordered_map>

namespace kvex::sevo::ui
{

/// Decoded pictures of the image catalog, keyed by their resource bytes, within a byte budget:
/// the least recently drawn picture goes first. Pictures handed out are lazy: a PNG's handle knows
/// its size from the header and decodes through this cache on its first draw, and again after it
/// was evicted. A picture about to be shown can be decoded ahead on a worker (prefetch): its first
/// draw then takes the worker's pixels, waiting for them if they are not there yet, and a finished
/// decode nobody drew yet is taken into the cache through the message loop. Message thread only,
/// but for the workers' decoding.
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
    /// Waits for the decodes still running.
    ~DecodedImageCache();
    DecodedImageCache(const DecodedImageCache&) = delete;
    DecodedImageCache& operator=(const DecodedImageCache&) = delete;

    /// Size and alpha of a PNG from its header, without decoding; nothing for other data.
    static std::optional<PngHeader> readPngHeader(ResourceView resource);

    /// A picture of the resource: lazy for a PNG, decoded at once otherwise (invalid when JUCE
    /// reads no image from the data, as for SVG). Never draw into it: it is shared.
    juce::Image imageFor(ResourceView resource);

    /// The decoded pixels of a PNG, from the cache or decoded now, in the format its header gives.
    juce::Image decoded(ResourceView resource, juce::Image::PixelFormat format, int width, int height);

    /// Starts decoding a picture this cache handed out on a worker, unless it is decoded already,
    /// on its way, has pixels of its own or is no lazy picture (then nothing happens).
    static void prefetch(const juce::Image& picture);
    void prefetch(ResourceView resource, juce::Image::PixelFormat format, int width, int height);
    /// Decodes started ahead whose pixels have not been taken into the cache yet.
    std::size_t pendingCount() const { return pending_.size(); }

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

    struct Pending
    {
        std::shared_future<juce::Image> pixels;
        std::size_t bytes;
    };

    static juce::Image decodePixels(ResourceView resource, juce::Image::PixelFormat format, int width,
                                    int height);
    static std::size_t byteSize(juce::Image::PixelFormat format, int width, int height);
    juce::Image store(const char* key, juce::Image image, std::size_t bytes);
    // Takes a finished decode that is still pending into the cache.
    void adopt(const char* key);
    void evictOverBudget();

    std::size_t budget_;
    std::size_t bytes_ = 0;
    std::size_t decodes_ = 0;
    std::list<Entry> entries_; // most recently used first
    std::unordered_map<const char*, std::list<Entry>::iterator> index_;
    std::unordered_map<const char*, Pending> pending_;
    // Made on the first prefetch; declared last, so its workers have ended before the rest goes.
    std::unique_ptr<juce::ThreadPool> workers_;
};

} // namespace kvex::sevo::ui
