/*
 * Holds stateless helpers that map category names to keys and build two fixed vertical gradients.
 */
#include "application/ui/toolkit/StyleHelpers.h"

namespace kvex::sevo::ui
{

std::string normaliseCategoryName(const std::string& text)
{
    if (text == "mod")
        return "modulation";
    if (text == "stomp")
        return "stompbox";
    return text;
}

juce::ColourGradient makeBackdropGradient()
{
    const juce::Colour band{0xff333333};
    juce::ColourGradient gradient{band, 0.0f, 359.0f, band, 0.0f, 579.0f, false};
    // Stops are fractions of the 220 from y 359 to y 579: 0.25 falls at y 414 and 0.75 at y 524,
    // with full transparency between.
    gradient.addColour(0.25, band.withAlpha(0.0f));
    gradient.addColour(0.75, band.withAlpha(0.0f));
    return gradient;
}

juce::ColourGradient makeAboutBackgroundGradient()
{
    juce::ColourGradient gradient{
        juce::Colour{0xff161616}, 0.0f, 0.0f, juce::Colour{0xff252829}, 0.0f, 264.0f, false};
    gradient.addColour(0.74, juce::Colour{0xff212223});
    return gradient;
}

} // namespace kvex::sevo::ui
