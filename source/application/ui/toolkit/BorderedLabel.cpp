/*
 * Sets up a centred label as the content of a framed component, which then sizes it to the area
 * inside the 1-pixel border.
 */
#include "application/ui/toolkit/BorderedLabel.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

BorderedLabel::BorderedLabel()
{
    borderColour.set(Palette::border);
    border.set(juce::BorderSize<int>(1));
    label.setJustificationType(juce::Justification::centred);
    label.setFont(bodyFont(14));
    label.setColour(juce::Label::textColourId, Palette::titleText);
    // Without the label's own border the text may use the full area inside the frame.
    label.setBorderSize({});
    setContent(&label);
    // The property's initial colour is not applied: titleText stays until textColour changes.
    textColourConnection = textColour.connect([this](const juce::Colour& colour)
                                              { label.setColour(juce::Label::textColourId, colour); });
}

BorderedLabel::~BorderedLabel() = default;

} // namespace kvex::sevo::ui
