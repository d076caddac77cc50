#pragma once

#include <juce_graphics/juce_graphics.h>

#include <filesystem>

namespace kvex::sevo::e2e
{

// The whole virtual screen as `import -window root` takes it; a null image when that failed.
juce::Image screenshot(const std::filesystem::path& scratchFolder);
// True when the pixel lies within `tolerance` of the colour in each channel.
bool pixelNear(const juce::Image& image, int x, int y, juce::Colour colour, int tolerance = 6);

} // namespace kvex::sevo::e2e
