/*
 * Builds the heading from an icon and a title that both let the mouse through, so a click on
 * either lands on the header itself. The title can be replaced at any time without a new layout,
 * since the positions depend only on the header's size.
 */
#include "application/ui/settings/SettingDetailHeader.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"

namespace kvex::sevo::ui
{

SettingDetailHeader::SettingDetailHeader(const std::string& titleText,
                                         std::unique_ptr<juce::Drawable> drawable)
{
    background.set(juce::Colour(0xff2b2f30));
    icon.setDrawable(std::shared_ptr<juce::Drawable>(std::move(drawable)));
    icon.setInterceptsMouseClicks(false, false);
    title.setFont(bodyFont16());
    title.setColour(juce::Label::textColourId, juce::Colour(0xffffffff));
    title.setBorderSize({});
    title.setInterceptsMouseClicks(false, false);
    title.setText(titleText, juce::dontSendNotification);
    addAndMakeVisible(icon);
    addAndMakeVisible(title);
}

void SettingDetailHeader::setTitle(const std::string& text)
{
    title.setText(text, juce::dontSendNotification);
}

void SettingDetailHeader::resized()
{
    CorvaneComponent::resized();
    icon.setBounds(10, 20, 24, 24);
    // The title starts at 44, ten pixels past the icon's right edge at 34.
    positionLabelOnBaseline(title, 38, 44, getWidth() - 44);
}

} // namespace kvex::sevo::ui
