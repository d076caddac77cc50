/*
 * Shows one line of text, centred vertically in the row; setText stores the string, passes it to
 * the label and runs the layout again.
 */
#include "application/ui/toolkit/SimpleListItem.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

SimpleListItem::SimpleListItem()
    : ListItem(Palette::rowSelectedText, Palette::rowText)
    , font(bodyFont(14.0f))
{
    label.setFont(font);
    label.setJustificationType(juce::Justification::centredLeft);
    // The text stays grey on the selected row as well.
    label.setColour(juce::Label::textColourId, Palette::rowText);
    label.setBorderSize({});
    addAndMakeVisible(label);
}

void SimpleListItem::setText(juce::String newText)
{
    text = std::move(newText);
    label.setText(text, juce::dontSendNotification);
    resized();
}

void SimpleListItem::resized()
{
    ListItem::resized();
    const auto fontHeight = static_cast<int>(font.getHeight());
    // The label is one text line high: in a row of 30 with a font height of 14 it starts at y 8.
    // Taking 10 off the width ends it at the row's right edge.
    label.setBounds(10, (getHeight() - fontHeight) / 2, getWidth() - 10, fontHeight);
}

} // namespace kvex::sevo::ui
