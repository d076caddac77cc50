#pragma once

#include <juce_graphics/juce_graphics.h>

namespace kvex::sevo::ui
{

// Fixed knob geometry by size class (0 small, 1 medium, 2 large; other values are read as the
// nearest class). The caption sits in the height the face leaves over.
int knobDiameter(int sizeClass);
int knobTotalHeight(int sizeClass);
int knobCaptionHeight(int sizeClass);
juce::Rectangle<int> knobBounds(int sizeClass);

// Where a face places its knobs, in layout points: the maker's own faces leave a wider margin.
juce::Rectangle<int> knobFaceArea(bool makersFace);

// The caption font of a knob; flagged when the face's knob look asks for the alternative caption.
juce::Font knobCaptionFont(int sizeClass, bool flagged, bool makersFace);
// The font of a typed knob value (and of the pictures' name banners).
juce::Font knobValueFont(bool makersFace);

// Step width of a knob: 1 / (steps - 1) with two steps or more, else one step per film-strip frame;
// 0 (continuous) when there are neither.
double knobInterval(int steps, int frameCount);

} // namespace kvex::sevo::ui
