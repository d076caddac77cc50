/*
 * Shows one context menu row through a child label that does the drawing. The row itself only
 * chooses the label's colours, from the enabled flag and the menu's highlight, each time it is
 * painted.
 */
#include "application/ui/toolkit/PopupItemComponent.h"

#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

namespace
{
constexpr float disabledTextAlpha = 0.4f;
}

// Passing true to the base class lets JUCE trigger the item on a click, with no mouse handling
// here.
PopupItemComponent::PopupItemComponent(const juce::String& rowText, bool first)
    : juce::PopupMenu::CustomComponent(true)
    , text(rowText)
{
    item.getLabel().setText(text, juce::dontSendNotification);
    item.getLabel().setJustificationType(juce::Justification::left);
    item.border.set(first ? juce::BorderSize<int>() : juce::BorderSize<int>(1, 0, 0, 0));
    addAndMakeVisible(item);
}

PopupItemComponent::~PopupItemComponent() = default;

void PopupItemComponent::setInfo(const juce::String& message)
{
    // Kept as named component properties, so code that knows only juce::Component can read them;
    // the keys must match on both sides.
    getProperties().set("infoTitle", text);
    getProperties().set("infoMessage", message);
}

void PopupItemComponent::setEntryEnabled(bool enabled)
{
    entryEnabled = enabled;
    // The colours are chosen only in paint, so the new state needs one.
    repaint();
}

void PopupItemComponent::getIdealSize(int& idealWidthOut, int& idealHeightOut)
{
    idealWidthOut = idealWidth;
    idealHeightOut = idealHeight;
}

// JUCE paints a parent before its children, so both colours are set before the label's turn.
void PopupItemComponent::paint(juce::Graphics&)
{
    // The menu tells the row it is highlighted by repainting it.
    const bool highlighted = entryEnabled && isItemHighlighted();
    const auto textColour = highlighted ? Palette::rowSelectedText : Palette::rowText;
    item.textColour.set(entryEnabled ? textColour : textColour.withMultipliedAlpha(disabledTextAlpha));
    item.background.set(highlighted ? Palette::selectionBackground : Palette::rowBackground);
}

void PopupItemComponent::resized()
{
    item.setBounds(getLocalBounds());
    item.getLabel().setBounds(textIndent, getY(), getWidth(), getHeight());
}

} // namespace kvex::sevo::ui
