/*
 * Styles one grey label in the constructor and places it anew on each resize, its baseline 10
 * pixels above the bottom edge, so the text keeps to the foot of a taller header.
 */
#include "application/ui/settings/SectionHeader.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"

namespace kvex::sevo::ui
{

SectionHeader::SectionHeader(const std::string& title)
{
    label.setFont(bodyFont13());
    label.setColour(juce::Label::textColourId, juce::Colour(0xffaaaaaa));
    label.setBorderSize({});
    label.setInterceptsMouseClicks(false, false);
    label.setText(title, juce::dontSendNotification);
    addAndMakeVisible(label);
}

void SectionHeader::resized()
{
    CorvaneComponent::resized();
    positionLabelOnBaseline(label, getHeight() - 10, 16, getWidth() - 16);
}

} // namespace kvex::sevo::ui
