/*
 * Puts a yes/no question into a dialog: the constructor fills one label with the default question,
 * setQuestion() replaces the text at any later time, and resized() keeps the label centred.
 */
#include "application/ui/dialogs/NewOverwriteDialogComponent.h"

#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

NewOverwriteDialogComponent::NewOverwriteDialogComponent(const std::string& title)
{
    // This already runs resized() once, while the label is constructed but not yet styled or
    // added; the bounds it gets then stay valid.
    setSize(width, height);
    setTitle(juce::String(title), true);

    messageLabel.setFont(bodyFont(14));
    messageLabel.setJustificationType(juce::Justification::centred);
    messageLabel.setColour(juce::Label::textColourId, Palette::dialogText);
    messageLabel.setBorderSize({});
    messageLabel.setText(defaultQuestion, juce::dontSendNotification);
    addAndMakeVisible(messageLabel);

    setSecondaryButton("No", DialogResult::secondary);
    setConfirmButton("Yes", true);
}

NewOverwriteDialogComponent::~NewOverwriteDialogComponent() = default;

void NewOverwriteDialogComponent::setQuestion(const std::string& question)
{
    messageLabel.setText(juce::String(question), juce::dontSendNotification);
}

void NewOverwriteDialogComponent::resized()
{
    DialogComponent::resized();
    // At height 703 the integer half is 351, so the label spans y 330 to 372, centred in the whole
    // dialog including its header.
    messageLabel.setBounds(0, getHeight() / 2 - 21, getWidth(), 42);
}

} // namespace kvex::sevo::ui
