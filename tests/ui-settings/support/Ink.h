#pragma once

#include <juce_graphics/juce_graphics.h>

#include <optional>

namespace settingstest
{

// The lowest row of the area holding a pixel that differs from the background by more than the
// threshold in some channel: where text drawn there ends (its baseline for letters without
// descenders). None when the area is plain.
std::optional<int> lowestInkRow(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background,
                                int threshold = 60);

// Whether any pixel of the area differs from the background by more than the threshold.
bool hasInk(const juce::Image& image, juce::Rectangle<int> area, juce::Colour background, int threshold = 60);

// Saves a picture of a test under the build's temporary folder, to look at while writing it.
void keepPicture(const juce::Image& image, const char* name);

} // namespace settingstest
