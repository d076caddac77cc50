/*
 * Hands out pictures that decode on demand and keeps recent pixels in a list with an index by data
 * address. A read of a lazy handle goes through source to decoded, which takes the pixels from the
 * list, from a pending worker decode or from a decode on the spot; store then files new pixels and
 * evicts old ones. Workers run decodePixels and fulfil a promise, while the list and maps are
 * changed on the message thread. The cache must be owned by a shared pointer, since handles and
 * jobs reach it through weak_from_this.
 */
#include "application/assets/DecodedImageCache.h"

#include "sevo-sdk/util/Logging.h"

#include <cstring>

namespace kvex::sevo::ui
{
namespace
{

std::uint32_t bigEndian32(const unsigned char* bytes)
{
    // Widened before shifting, as a byte promoted to int could overflow when shifted by 24. The
    // bytes 00 00 01 2C give 256 + 44 = 300.
    return (std::uint32_t{bytes[0]} << 24) | (std::uint32_t{bytes[1]} << 16) |
           (std::uint32_t{bytes[2]} << 8) | std::uint32_t{bytes[3]};
}

// A transparent PNG has an alpha channel, or a tRNS chunk before its first IDAT.
bool hasTransparencyChunk(const unsigned char* bytes, std::size_t size)
{
    std::size_t at = 8;
    while (at + 8 <= size)
    {
        const auto length = bigEndian32(bytes + at);
        const char* type = reinterpret_cast<const char*>(bytes + at + 4);
        if (std::memcmp(type, "tRNS", 4) == 0)
        {
            return true;
        }
        if (std::memcmp(type, "IDAT", 4) == 0 || length > size)
        {
            return false;
        }
        // A chunk is 4 bytes of length, 4 of type, the data and 4 of checksum: IHDR at 8 with 13
        // data bytes leads to 8 + 12 + 13 = 33.
        at += 12 + static_cast<std::size_t>(length);
    }
    return false;
}

/// Pixel data that knows its size and format but holds no pixels until it is first read: each
/// read borrows the cache's decoded pixels and keeps them alive until the read ends. Drawing into
/// it gives it pixels of its own, so the shared decoded copy is never changed.
class LazyPixelData final : public juce::ImagePixelData
{
public:
    LazyPixelData(std::weak_ptr<DecodedImageCache> cache, ResourceView resource,
                  juce::Image::PixelFormat format, int pixelWidth, int pixelHeight)
        : juce::ImagePixelData(format, pixelWidth, pixelHeight)
        , cache_(std::move(cache))
        , resource_(resource)
    {
    }

    std::unique_ptr<juce::LowLevelGraphicsContext> createLowLevelContext() override
    {
        return ownPixels().getPixelData()->createLowLevelContext();
    }

    // The clone has decoded pixels of its own and is no longer lazy, so eviction does not affect
    // it.
    juce::ImagePixelData::Ptr clone() override { return source().createCopy().getPixelData(); }

    std::unique_ptr<juce::ImageType> createType() const override
    {
        return std::make_unique<juce::SoftwareImageType>();
    }

    void initialiseBitmapData(juce::Image::BitmapData& bitmap, int x, int y,
                              juce::Image::BitmapData::ReadWriteMode mode) override
    {
        auto pixels = mode == juce::Image::BitmapData::readOnly ? source() : ownPixels();
        pixels.getPixelData()->initialiseBitmapData(bitmap, x, y, mode);
        // The bitmap points into these pixels; Keep holds them until the bitmap goes, even if the
        // cache evicts the picture meanwhile.
        bitmap.dataReleaser = std::make_unique<Keep>(std::move(pixels));
    }

    // Decodes ahead through the cache, unless this picture has pixels of its own.
    void prefetch()
    {
        if (own_.isValid())
        {
            return;
        }
        if (const auto cache = cache_.lock())
        {
            cache->prefetch(resource_, pixelFormat, width, height);
        }
    }

private:
    struct Keep final : juce::Image::BitmapData::BitmapDataReleaser
    {
        explicit Keep(juce::Image image)
            : kept(std::move(image))
        {
        }
        juce::Image kept;
    };

    // Own pixels come first, since drawing may have made them differ from the resource. With the
    // cache gone, the temporary one has a budget of 0 and keeps nothing, so each read decodes
    // again.
    juce::Image source()
    {
        if (own_.isValid())
        {
            return own_;
        }
        if (const auto cache = cache_.lock())
        {
            return cache->decoded(resource_, pixelFormat, width, height);
        }
        // The catalog is gone; the bytes are constant data, so decode them directly.
        return DecodedImageCache(0).decoded(resource_, pixelFormat, width, height);
    }

    juce::Image& ownPixels()
    {
        if (!own_.isValid())
        {
            own_ = source().createCopy();
        }
        return own_;
    }

    std::weak_ptr<DecodedImageCache> cache_;
    ResourceView resource_;
    juce::Image own_;
};

} // namespace

DecodedImageCache::DecodedImageCache(std::size_t budgetBytes)
    : budget_(budgetBytes)
{
}

DecodedImageCache::~DecodedImageCache()
{
    if (workers_ != nullptr)
    {
        // Drops jobs not yet started and waits without limit for the running ones, without asking
        // them to stop. A message they still post finds the weak pointer expired.
        workers_->removeAllJobs(false, -1);
    }
}

std::optional<DecodedImageCache::PngHeader> DecodedImageCache::readPngHeader(ResourceView resource)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    const auto* bytes = reinterpret_cast<const unsigned char*>(resource.data);
    const auto size = static_cast<std::size_t>(resource.size > 0 ? resource.size : 0);
    // 29 bytes are 8 of signature, 4 of length, 4 of type and 13 of IHDR data, which covers the
    // reads at 16, 20 and 25 below.
    if (bytes == nullptr || size < 29 || std::memcmp(bytes, signature, 8) != 0 ||
        std::memcmp(bytes + 12, "IHDR", 4) != 0)
    {
        return std::nullopt;
    }
    const auto width = bigEndian32(bytes + 16);
    const auto height = bigEndian32(bytes + 20);
    // PNG forbids zero sizes, and values above 0x7fffffff do not fit the int fields of the header.
    if (width == 0 || height == 0 || width > 0x7fffffffu || height > 0x7fffffffu)
    {
        return std::nullopt;
    }
    const auto colourType = bytes[25];
    PngHeader header;
    header.width = static_cast<int>(width);
    header.height = static_cast<int>(height);
    // The bit of value 4 is set in colour types 4 and 6, which have an alpha channel; types 0, 2
    // and 3 can be transparent through tRNS alone.
    header.alpha = (colourType & 4) != 0 || hasTransparencyChunk(bytes, size);
    return header;
}

juce::Image DecodedImageCache::imageFor(ResourceView resource)
{
    if (resource.data == nullptr || resource.size <= 0)
    {
        return {};
    }
    if (const auto header = readPngHeader(resource))
    {
        const auto format = header->alpha ? juce::Image::ARGB : juce::Image::RGB;
        return juce::Image(juce::ImagePixelData::Ptr(
            new LazyPixelData(weak_from_this(), resource, format, header->width, header->height)));
    }
    return juce::ImageFileFormat::loadFrom(resource.data, static_cast<std::size_t>(resource.size));
}

juce::Image DecodedImageCache::decoded(ResourceView resource, juce::Image::PixelFormat format, int width,
                                       int height)
{
    const auto found = index_.find(resource.data);
    if (found != index_.end())
    {
        // Splicing moves the node to the front without invalidating iterators, so index_ stays
        // right.
        entries_.splice(entries_.begin(), entries_, found->second);
        return found->second->image;
    }
    if (const auto pending = pending_.find(resource.data); pending != pending_.end())
    {
        // Decoding ahead: wait for the worker rather than decode the same bytes twice.
        auto image = pending->second.pixels.get();
        // Copied out before erase destroys the entry. Once it is erased, the worker's message
        // finds nothing to adopt.
        const auto bytes = pending->second.bytes;
        pending_.erase(pending);
        return store(resource.data, std::move(image), bytes);
    }
    ++decodes_;
    return store(resource.data, decodePixels(resource, format, width, height),
                 byteSize(format, width, height));
}

void DecodedImageCache::prefetch(const juce::Image& picture)
{
    if (auto* lazy = dynamic_cast<LazyPixelData*>(picture.getPixelData()))
    {
        lazy->prefetch();
    }
}

void DecodedImageCache::prefetch(ResourceView resource, juce::Image::PixelFormat format, int width,
                                 int height)
{
    // With a budget of 0, store would keep nothing. The other two tests keep a key in at most one
    // of index_ and pending_, so store does not file a picture twice.
    if (budget_ == 0 || index_.count(resource.data) != 0 || pending_.count(resource.data) != 0)
    {
        return;
    }
    if (workers_ == nullptr)
    {
        workers_ = std::make_unique<juce::ThreadPool>(2);
    }
    ++decodes_;
    // Shared because the job is stored as a copyable function, and a promise can only be moved.
    auto promise = std::make_shared<std::promise<juce::Image>>();
    pending_.emplace(resource.data, Pending{promise->get_future().share(), byteSize(format, width, height)});
    // With a strong pointer, the last owner could be a job, and the destructor would then wait on
    // a worker for that very job.
    const std::weak_ptr<DecodedImageCache> cache = weak_from_this();
    workers_->addJob(
        [promise, cache, resource, format, width, height]
        {
            // Set before the message is posted, so this decode's pixels are there by the time the
            // message runs.
            promise->set_value(decodePixels(resource, format, width, height));
            juce::MessageManager::callAsync(
                [cache, key = resource.data]
                {
                    if (const auto alive = cache.lock())
                    {
                        alive->adopt(key);
                    }
                });
        });
}

// Touches no members, which lets the workers run it.
juce::Image DecodedImageCache::decodePixels(ResourceView resource, juce::Image::PixelFormat format, int width,
                                            int height)
{
    auto image = juce::ImageFileFormat::loadFrom(resource.data, static_cast<std::size_t>(resource.size));
    if (!image.isValid() || image.getWidth() != width || image.getHeight() != height)
    {
        // A damaged picture draws as nothing rather than at a size its header never promised.
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::DecodedImageCache::decoded",
                 "picture of {} bytes does not decode to its {} x {} header", resource.size, width, height);
        return juce::Image(format, width, height, true, juce::SoftwareImageType());
    }
    if (image.getFormat() != format)
    {
        return image.convertedToFormat(format);
    }
    return image;
}

std::size_t DecodedImageCache::byteSize(juce::Image::PixelFormat format, int width, int height)
{
    // Widened before multiplying, so the product is not limited to int. 1000 x 500 counts as
    // 2,000,000 bytes in ARGB and 1,500,000 in RGB; row padding is not counted.
    return static_cast<std::size_t>(width) * static_cast<std::size_t>(height) *
           static_cast<std::size_t>(format == juce::Image::ARGB ? 4 : 3);
}

juce::Image DecodedImageCache::store(const char* key, juce::Image image, std::size_t bytes)
{
    if (budget_ == 0)
    {
        return image;
    }
    entries_.push_front({key, image, bytes});
    index_[key] = entries_.begin();
    bytes_ += bytes;
    evictOverBudget();
    return image;
}

void DecodedImageCache::adopt(const char* key)
{
    const auto pending = pending_.find(key);
    if (pending == pending_.end())
    {
        return; // drawn meanwhile, and taken then
    }
    // If the picture was drawn, evicted and prefetched again before this message ran, the entry
    // belongs to the newer decode, and get waits for it.
    auto image = pending->second.pixels.get();
    const auto bytes = pending->second.bytes;
    pending_.erase(pending);
    store(key, std::move(image), bytes);
}

// The newest picture always stays, even when it alone is over the budget.
void DecodedImageCache::evictOverBudget()
{
    // With a budget of 10 and sizes 6, 3 and 4 from newest to oldest, 13 is over; dropping the 4
    // leaves 9 and the loop ends.
    while (bytes_ > budget_ && entries_.size() > 1)
    {
        const auto& oldest = entries_.back();
        bytes_ -= oldest.bytes;
        index_.erase(oldest.key);
        entries_.pop_back();
    }
}

} // namespace kvex::sevo::ui
