/*
 * Loads the pictures of one knob style, size class and density at construction and maps a knob
 * value to one of them. A style the catalog lacks leaves the strip empty, for which
 * frameIndexForValue gives -1 and frame an invalid image.
 */
#include "application/assets/KnobFilmStrip.h"

#include "application/assets/AssetCatalog.h"

#include <cmath>
#include <stdexcept>

namespace kvex::sevo::ui
{

KnobFilmStrip::KnobFilmStrip(const AssetCatalog& catalog, const std::string& style, int sizeClass,
                             int density)
    : sizeClass_(sizeClass)
    , density_(density)
{
    loadFromFrames(catalog, style);
}

void KnobFilmStrip::loadFromFrames(const AssetCatalog& catalog, const std::string& style)
{
    const auto* indexes = catalog.knobFrames().asset(style, sizeClass_, density_);
    if (indexes == nullptr)
    {
        return;
    }
    frames_.reserve(indexes->size());
    for (const auto index : *indexes)
    {
        juce::Image image;
        if (!catalog.imageAt(index, image))
        {
            // Later frames move up, so indexes count loaded pictures, not catalog entries.
            continue; // absent or empty resource
        }
        const auto bounds = image.getBounds();
        if (largest_.getWidth() < bounds.getWidth() || largest_.getHeight() < bounds.getHeight())
        {
            largest_ = bounds;
        }
        frames_.push_back({image, bounds});
    }
}

juce::Image KnobFilmStrip::frame(int index) const
{
    // The index of an empty strip is accepted here, while frameBounds throws on it.
    if (index == -1)
    {
        return {};
    }
    if (index < 0 || index >= frameCount())
    {
        throw std::out_of_range("invalid vector<T> subscript");
    }
    return frames_[static_cast<std::size_t>(index)].image;
}

juce::Rectangle<int> KnobFilmStrip::frameBounds(int index) const
{
    if (index < 0 || index >= frameCount())
    {
        throw std::out_of_range("invalid vector<T> subscript");
    }
    return frames_[static_cast<std::size_t>(index)].bounds;
}

int KnobFilmStrip::frameIndexForValue(float value) const
{
    if (frames_.empty())
    {
        return -1;
    }
    // Expects a value from 0 to 1: with 101 frames, 0.5 gives 50. Nothing is clamped, so 1.1 gives
    // 110, on which frame throws.
    return static_cast<int>(std::lround(static_cast<float>(frameCount() - 1) * value));
}

} // namespace kvex::sevo::ui
