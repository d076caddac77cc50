#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// Places the label so that its text sits on the baseline: y is the baseline less the font's ascent
// (truncated toward zero), the height the font's height rounded up.
void positionLabelOnBaseline(juce::Label& label, int baselineY, int x, int width);

} // namespace kvex::sevo::ui
