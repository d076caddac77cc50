/*
 * Works from the font the label has at the time of the call, so set the font before placing it.
 */
#include "application/ui/toolkit/LabelPlacement.h"

#include <cmath>

namespace kvex::sevo::ui
{

void positionLabelOnBaseline(juce::Label& label, int baselineY, int x, int width)
{
    const auto font = label.getFont();
    const auto y = static_cast<int>(static_cast<float>(baselineY) - font.getAscent());
    label.setBounds(x, y, width, static_cast<int>(std::ceil(font.getHeight())));
}

} // namespace kvex::sevo::ui
