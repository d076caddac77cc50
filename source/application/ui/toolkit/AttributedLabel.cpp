/*
 * Draws one stored rich text string into a strip 90 % as wide as the component; new text, a new
 * size and a change of the enabled state each show by repainting.
 */
#include "application/ui/toolkit/AttributedLabel.h"

#include <cmath>

namespace kvex::sevo::ui
{

void AttributedLabel::setText(juce::AttributedString newText)
{
    text = std::move(newText);
    repaint();
}

void AttributedLabel::enablementChanged()
{
    setAlpha(isEnabled() ? 1.0f : 0.5f);
}

void AttributedLabel::paint(juce::Graphics& g)
{
    const auto width = static_cast<float>(getWidth());
    auto area = getLocalBounds().toFloat().withWidth(width * 0.9f);
    // testFlags is true when either flag is set: at width 300 the strip is 270 wide and starts at
    // x 15, else at 0.
    if (text.getJustification().testFlags(juce::Justification::horizontallyCentred |
                                          juce::Justification::verticallyCentred))
        area.setX(std::floor((width - area.getWidth()) / 2.0f));
    text.draw(g, area);
}

void AttributedLabel::resized()
{
    repaint();
}

} // namespace kvex::sevo::ui
