/*
 * Builds a slot row whose look follows observable properties: the text colour feeds both labels,
 * the row index decides the top border and the selected flag shows the check icon. setSlot
 * supplies number and name, and resized places the parts from the row's current size.
 */
#include "application/ui/toolkit/SlotListItem.h"

#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr int labelBaseline = 28;
constexpr int checkIconSize = 26;
} // namespace

const juce::Colour SlotListItem::selectedTextColour{0xff2ac278};

SlotListItem::SlotListItem()
    : ListItem(selectedTextColour, Palette::rowText)
{
    borderColour.set(Palette::border);
    border.set(juce::BorderSize<int>(1, 0, 0, 0));

    numberLabel.setFont(bodyBoldFont14());
    numberLabel.setJustificationType(juce::Justification::right);
    numberLabel.setBorderSize({});
    numberLabel.setInterceptsMouseClicks(false, false);
    connections += bindLabelTextColour(textColour, numberLabel);
    addAndMakeVisible(numberLabel);

    nameLabel.setFont(bodyFont14());
    nameLabel.setJustificationType(juce::Justification::left);
    nameLabel.setBorderSize({});
    nameLabel.setInterceptsMouseClicks(false, false);
    connections += bindLabelTextColour(textColour, nameLabel);
    addAndMakeVisible(nameLabel);

    addChildComponent(checkIcon);
    // Clicks on the row itself pass to whatever lies behind it, as they do on both labels; its
    // children may still take clicks of their own.
    setInterceptsMouseClicks(false, true);

    // No line above the first row.
    connections += rowIndex.connect([this](const int& row)
                                    { border.set(juce::BorderSize<int>(row == 0 ? 0 : 1, 0, 0, 0)); });
    connections += selected.connect([this](const bool& isSelected) { checkIcon.setVisible(isSelected); });
}

void SlotListItem::setSlot(int slotIndex, juce::String presetName)
{
    slot = slotIndex;
    name = std::move(presetName);
    // Slots count from 0 but are shown from 1, padded to two digits: slot 0 reads "01" and slot 9
    // reads "10".
    numberLabel.setText(juce::String(slot + 1).paddedLeft('0', 2), juce::dontSendNotification);
    nameLabel.setText(name, juce::dontSendNotification);
    resized();
}

void SlotListItem::setCheckIcon(std::unique_ptr<juce::Drawable> drawable)
{
    checkIcon.setDrawable(std::move(drawable));
}

void SlotListItem::resized()
{
    ListItem::resized();
    positionLabelOnBaseline(numberLabel, labelBaseline, 16, 29);
    positionLabelOnBaseline(nameLabel, labelBaseline, 53, getWidth() - 69);
    // Half of the icon's 26 is 13, which centres it vertically; starting 39 from the right edge
    // leaves 13 free beside it.
    checkIcon.setBounds(getWidth() - 39, getHeight() / 2 - 13, checkIconSize, checkIconSize);
}

} // namespace kvex::sevo::ui
