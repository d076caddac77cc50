/*
 * Builds a yes-or-no question about clearing a preset; it clears nothing itself and leaves that to
 * the code that handles the dialog's result.
 */
#include "application/ui/dialogs/ClearPresetDialogComponent.h"

#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

ClearPresetDialogComponent::ClearPresetDialogComponent(interface::AmpIndex preset,
                                                       const std::string& presetName)
{
    setSize(width, height);
    // The slot is 0-based and shown from 1: 0 gives "01", 9 gives "10", and 99 gives "100", since
    // padding never shortens.
    const auto number = juce::String(static_cast<juce::int64>(preset + 1)).paddedLeft('0', 2);
    const auto name = juce::String::fromUTF8(presetName.c_str(), static_cast<int>(presetName.size()));
    setTitle(number + " " + name.toUpperCase(), false);

    messageLabel.setText("Are you sure you want to clear this preset?", juce::dontSendNotification);
    messageLabel.setFont(bodyFont(14));
    messageLabel.setJustificationType(juce::Justification::centred);
    messageLabel.setColour(juce::Label::textColourId, Palette::dialogText);
    messageLabel.setBorderSize({});
    // Centres a strip 42 high: 261 / 2 is 130, so it runs from 109 to 151.
    messageLabel.setBounds(0, getHeight() / 2 - 21, getWidth(), 42);
    addAndMakeVisible(messageLabel);

    setSecondaryButton("Cancel", DialogResult::secondary);
    setConfirmButton("Yes", true);
}

ClearPresetDialogComponent::~ClearPresetDialogComponent() = default;

} // namespace kvex::sevo::ui
