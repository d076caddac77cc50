/*
 * Asks for a backup name and allows confirming only while the field holds text. Typing reaches
 * textEditorTextChanged through the listener, while setName and refreshConfirmButton call it
 * directly, so the rule for the button stands in one place.
 */
#include "application/ui/dialogs/BackupDialogComponent.h"

#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/Fonts.h"

namespace kvex::sevo::ui
{

BackupDialogComponent::BackupDialogComponent()
{
    setSize(width, height);
    setTitle("CREATE A BACKUP", false);

    promptLabel.setText("Enter Backup Name", juce::dontSendNotification);
    promptLabel.setFont(bodyBoldFont14());
    promptLabel.setBorderSize({});
    promptLabel.setBounds(20, 96, getWidth() - 40, 14);
    addAndMakeVisible(promptLabel);

    nameField.setBounds(20, 122, getWidth() - 40, 44);
    nameField.setInputRestrictions(maximumNameLength);
    nameField.setFont(bodyFont14());
    nameField.setSelectAllWhenFocused(true);
    nameField.setJustification(juce::Justification::left);
    nameField.setIndents(11, 12);
    // Escape and Return travel on to the dialog's buttons.
    nameField.setEscapeAndReturnKeysConsumed(false);
    nameField.addListener(this);
    addAndMakeVisible(nameField);

    noteLabel.setText("Note: You will not be able to rename your backup once it's created.",
                      juce::dontSendNotification);
    noteLabel.setFont(bodyFont11());
    noteLabel.setBorderSize({});
    noteLabel.setBounds(20, 170, getWidth() - 40, 14);
    addAndMakeVisible(noteLabel);

    setSecondaryButton("Cancel", DialogResult::secondary);
    setConfirmButton("Save", true);
    // The field starts empty and no change notice has come yet, so the button is switched off by
    // hand.
    getConfirmButton().setEnabled(false);
}

BackupDialogComponent::~BackupDialogComponent()
{
    // The field is destroyed only after this body has run, so the dialog unregisters while both
    // still exist.
    nameField.removeListener(this);
}

void BackupDialogComponent::setName(const std::string& name)
{
    // Without the editor's notice, which would put this text back over letters typed before it
    // arrives; "Save" follows the text at once instead.
    nameField.setText(juce::String::fromUTF8(name.c_str(), static_cast<int>(name.size())), false);
    textEditorTextChanged(nameField);
}

std::string BackupDialogComponent::getBackupName() const
{
    // The input limit counts characters, not bytes: 100 characters can become up to 400 bytes of
    // UTF-8.
    return nameField.getText().toStdString();
}

void BackupDialogComponent::textEditorTextChanged(juce::TextEditor&)
{
    // Reads the field itself and ignores the argument, so the state is right whoever calls.
    getConfirmButton().setEnabled(nameField.getTotalNumChars() > 0);
}

void BackupDialogComponent::refreshConfirmButton()
{
    // Derives the state from the text again, so an empty name still blocks confirming after the
    // base class asks for a refresh.
    textEditorTextChanged(nameField);
}

} // namespace kvex::sevo::ui
