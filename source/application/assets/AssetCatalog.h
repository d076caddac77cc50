#pragma once

#include "application/assets/DecodedImageCache.h"
#include "application/assets/ResourceList.h"
#include "application/assets/SizeClassAssetMap.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace kvex::sevo::ui
{

/// The parts of a knob frame's resource name: "knob_" style "_" size "_" frame "_" density "_png".
struct KnobFrameName
{
    std::string style;
    int frame = 0;
    int sizeClass = 0;
    int density = 0;
};

/// The embedded pictures by plain name (the resource name without its "_png" or "_svg"), the knob
/// film-strip frames by style, size class and density, and the legends by kind, size class and
/// density. Reads the names once; decodes a picture on its first draw into one byte-budgeted
/// cache. Message thread only; read-only after construction.
class AssetCatalog
{
public:
    // The busiest screen draws about 12 MiB of decoded pictures (an amplifier's detail face alone
    // is 5 MiB, then the chain's pictures and the knobs' frames): 40 MiB keeps a few screens decoded
    // while an editor that has shown every preset stays below 150 MB resident.
    static constexpr std::size_t defaultCacheBudget = std::size_t{40} << 20;

    /// The embedded resource table.
    explicit AssetCatalog(std::size_t cacheBudgetBytes = defaultCacheBudget);
    /// Any list of resources (tests); the list must outlive every picture handed out.
    explicit AssetCatalog(std::shared_ptr<const ResourceList> resources,
                          std::size_t cacheBudgetBytes = defaultCacheBudget);

    /// The picture as a drawable (SVG, or an image drawable for bitmap data); null when the name is
    /// unknown or the resource empty. Each call hands out a copy of its own.
    std::unique_ptr<juce::Drawable> drawable(const std::string& name) const;
    /// True with the picture in image when the name is known and the resource not empty (the
    /// image is invalid when the data is no bitmap, as for SVG); false with image untouched
    /// otherwise. The image is shared: never draw into it.
    bool image(const std::string& name, juce::Image& image) const;
    bool imageAt(unsigned int index, juce::Image& image) const;
    ResourceView findAsset(const std::string& name) const;
    ResourceView resourceAt(unsigned int index) const;

    const SizeClassAssetMap<std::vector<unsigned int>>& knobFrames() const { return knobFrames_; }
    const SizeClassAssetMap<unsigned int>& legends() const { return legends_; }
    const DecodedImageCache& cache() const { return *cache_; }

    static std::vector<std::string> splitTokens(const std::string& name);
    static std::string joinTokens(std::vector<std::string>::const_iterator begin,
                                  std::vector<std::string>::const_iterator end);
    static std::string plainAssetName(const std::string& name, const std::vector<std::string>& tokens);
    static KnobFrameName parse_knob_tokens(const std::vector<std::string>& tokens);
    static int parseSizeClass(const std::string& token);
    static int parseDensity(const std::string& token);
    /// The standard base-10 text-to-integer reading, with its exceptions' texts spelt out.
    static int parseInteger(const std::string& token);

private:
    void addResource(unsigned int index);

    std::shared_ptr<const ResourceList> resources_;
    std::shared_ptr<DecodedImageCache> cache_;
    SizeClassAssetMap<std::vector<unsigned int>> knobFrames_;
    SizeClassAssetMap<unsigned int> legends_;
    std::unordered_map<std::string, unsigned int> plainAssets_;
    mutable std::unordered_map<unsigned int, std::unique_ptr<juce::Drawable>> drawables_;
};

} // namespace kvex::sevo::ui
