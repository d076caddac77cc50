#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>

namespace kvex::sevo::ui::test
{

// A transparent ARGB picture of the given size painted by the function.
inline juce::Image paintInto(int width, int height, const std::function<void(juce::Graphics&)>& paint)
{
    juce::Image image{juce::Image::ARGB, width, height, true};
    juce::Graphics g{image};
    paint(g);
    return image;
}

inline juce::Image paintComponent(juce::Component& component)
{
    return paintInto(component.getWidth(), component.getHeight(),
                     [&](juce::Graphics& g) { component.paintEntireComponent(g, true); });
}

inline int alphaAt(const juce::Image& image, int x, int y)
{
    return image.getPixelAt(x, y).getAlpha();
}

// True when a and b differ by at most the tolerance in every channel (blending rounds).
inline bool near(juce::Colour a, juce::Colour b, int tolerance = 2)
{
    const auto close = [tolerance](int p, int q)
    {
        return std::abs(p - q) <= tolerance;
    };
    return close(a.getAlpha(), b.getAlpha()) && close(a.getRed(), b.getRed()) &&
           close(a.getGreen(), b.getGreen()) && close(a.getBlue(), b.getBlue());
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

} // namespace kvex::sevo::ui::test
