/*
 * Fills a disc in a colour that follows the on flag.
 */
#include "application/ui/toolkit/IndicatorLight.h"

#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

IndicatorLight::IndicatorLight()
    : lampColour(on, juce::Colour{0xff0a9e2e}, Palette::rowText)
{
    // A member's signal: it ends with this light.
    lampColour.connect([this](const juce::Colour&) { repaint(); });
}

void IndicatorLight::paint(juce::Graphics& g)
{
    // The shorter side keeps the disc round: a 20 by 12 component gets one 12 wide.
    const auto diameter = static_cast<float>(juce::jmin(getWidth(), getHeight()));
    g.setColour(lampColour.value);
    g.fillEllipse(0.0f, 0.0f, diameter, diameter);
}

} // namespace kvex::sevo::ui
