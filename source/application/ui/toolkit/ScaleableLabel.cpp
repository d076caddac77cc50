#include "application/ui/toolkit/ScaleableLabel.h"

namespace kvex::sevo::ui
{

ScaleableLabel::ScaleableLabel()
{
    setColour(juce::Label::textColourId, juce::Colour{0xffffffff});
    setJustificationType(juce::Justification::centred);
    setBorderSize({});
}

void ScaleableLabel::setFontAndArea(const juce::Font& newFont, juce::Rectangle<int> area)
{
    referenceFont = newFont;
    referenceArea = area;
    resized();
}

void ScaleableLabel::resized()
{
    // Without a reference height there is no ratio: the font stays as it is.
    if (referenceArea.getHeight() != 0)
        setFont(referenceFont.withHeight(referenceFont.getHeight() * static_cast<float>(getHeight()) /
                                         static_cast<float>(referenceArea.getHeight())));
    juce::Label::resized();
}

} // namespace kvex::sevo::ui
