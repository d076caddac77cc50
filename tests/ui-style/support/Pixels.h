#pragma once

#include <juce_graphics/juce_graphics.h>

#include <algorithm>
#include <functional>

// Picture helpers beside the shared ones in ui-support/GuiTest.h.
namespace kvex::sevo::test
{

// A transparent ARGB picture of the given size painted by the function (for drawing calls of a
// look-and-feel made directly).
inline juce::Image paintInto(int width, int height, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image{juce::Image::ARGB, width, height, true};
    juce::Graphics g{image};
    paint(g);
    return image;
}

inline int alphaAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha();
}

// The largest alpha in the area: how strongly anything was drawn there.
inline int maxAlpha(const juce::Image& image, juce::Rectangle<int> area)
{
    int result = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            result = std::max(result, alphaAt(image, x, y));
    return result;
}

} // namespace kvex::sevo::test
