#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace kvex::sevo::ui
{

// An effect category as the look catalog spells it, made into its display and lookup key: "mod"
// becomes "modulation", "stomp" becomes "stompbox"; any other text (compared exactly, case
// included) is returned unchanged.
std::string normaliseCategoryName(const std::string& text);

// The About window's animated band: vertical, opaque 0xff333333 at y 359 and y 579, fully
// transparent at a quarter and three quarters of the way.
juce::ColourGradient makeBackdropGradient();

// The About window's background: vertical, 0xff161616 at y 0 to 0xff252829 at y 264, with
// 0xff212223 at 0.74.
juce::ColourGradient makeAboutBackgroundGradient();

} // namespace kvex::sevo::ui
