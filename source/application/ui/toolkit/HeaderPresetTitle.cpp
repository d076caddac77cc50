/*
 * Places a fixed-size number box beside a title label and keeps the label in step with the preset
 * name. Setting the property runs the handler connected in the constructor, which writes the name
 * in capitals, or clears the label when the pointer is null. The number box is driven separately,
 * through its accessor.
 */
#include "application/ui/toolkit/HeaderPresetTitle.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"
#include "sevo-sdk/util/TextUtilities.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr int titleGap = 8;

juce::String titleFor(const std::shared_ptr<const interface::PresetName>& name)
{
    return name ? juce::String(kvex::util::toUpper(name->displayName())) : juce::String();
}
} // namespace

HeaderPresetTitle::HeaderPresetTitle(const AssetCatalog& catalog)
    : number(catalog)
{
    addAndMakeVisible(number);
    titleLabel.setJustificationType(juce::Justification::centredLeft);
    titleLabel.setFont(headingFont20());
    titleLabel.setColour(juce::Label::textColourId, Palette::titleText);
    titleLabel.setBorderSize({});
    addAndMakeVisible(titleLabel);

    connections.add(presetName.connect([this](const std::shared_ptr<const interface::PresetName>& name)
                                       { titleLabel.setText(titleFor(name), juce::dontSendNotification); }));
}

HeaderPresetTitle::~HeaderPresetTitle() = default;

void HeaderPresetTitle::resized()
{
    number.setBounds(0, 0, PresetNumber::preferredWidth, PresetNumber::preferredHeight);
    // The title gets the width left beside the box; JUCE turns a negative width into zero.
    const int titleX = PresetNumber::preferredWidth + titleGap;
    titleLabel.setBounds(titleX, 0, getWidth() - titleX, PresetNumber::preferredHeight);
}

} // namespace kvex::sevo::ui
