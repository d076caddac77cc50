#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>
#include <vector>

namespace kvex::sevo::ui
{

class AssetCatalog;

/// The frames of one knob film strip, in strip order. Frame sizes come from the PNG headers; a
/// frame decodes on its first draw, through the catalog's cache. Immutable after construction.
class KnobFilmStrip
{
public:
    /// A strip without frames.
    KnobFilmStrip() = default;
    /// The frames the catalog lists for style, size class and density (another density of the
    /// same size class is taken with a warning; none gives a strip without frames).
    KnobFilmStrip(const AssetCatalog& catalog, const std::string& style, int sizeClass, int density);

    int sizeClass() const { return sizeClass_; }
    int density() const { return density_; }
    int frameCount() const { return static_cast<int>(frames_.size()); }
    /// The frame's image; invalid for -1; std::out_of_range for any other index past the frames.
    juce::Image frame(int index) const;
    juce::Rectangle<int> frameBounds(int index) const;
    /// The frame that shows a knob position from 0 to 1: round((count - 1) * value), halves away
    /// from zero, in single precision; -1 without frames.
    int frameIndexForValue(float value) const;
    /// The largest bounds of any frame (empty without frames).
    juce::Rectangle<int> largestBounds() const { return largest_; }

private:
    struct Frame
    {
        juce::Image image;
        juce::Rectangle<int> bounds;
    };

    void loadFromFrames(const AssetCatalog& catalog, const std::string& style);

    int sizeClass_ = 0;
    int density_ = 0;
    std::vector<Frame> frames_;
    juce::Rectangle<int> largest_;
};

} // namespace kvex::sevo::ui
