/*
 * Lets the user edit a two-line preset name and ties the confirm button to it. Edits of either
 * line arrive in textEditorTextChanged(), which applies the nameHasText() rule again.
 */
#include "application/ui/dialogs/RenameDialogComponent.h"

#include "application/ui/toolkit/DialogResult.h"

namespace kvex::sevo::ui
{

RenameDialogComponent::RenameDialogComponent(std::shared_ptr<const interface::PresetName> name)
    : nameField(std::move(name))
{
    // The size comes first because the field's width is taken from it: 412 - 36 = 376.
    setSize(width, height);
    setTitle("RENAME", false);
    nameField.setBounds(18, 96, getWidth() - 36, 106);
    addAndMakeVisible(nameField);
    // Escape and Return travel on to the dialog's buttons.
    nameField.getLine1Editor().setEscapeAndReturnKeysConsumed(false);
    nameField.getLine2Editor().setEscapeAndReturnKeysConsumed(false);

    setSecondaryButton("Cancel", DialogResult::secondary);
    setConfirmButton("Save", true);
    // A blank name cannot be saved, from the first moment on.
    getConfirmButton().setEnabled(nameHasText());
    // Listening starts after the button has its first state, so from here on only edits need
    // handling.
    nameField.getLine1Editor().addListener(this);
    nameField.getLine2Editor().addListener(this);
}

RenameDialogComponent::~RenameDialogComponent()
{
    // The body runs before the members are destroyed, so both editors still exist here.
    nameField.getLine1Editor().removeListener(this);
    nameField.getLine2Editor().removeListener(this);
}

void RenameDialogComponent::textEditorTextChanged(juce::TextEditor&)
{
    getConfirmButton().setEnabled(nameHasText());
}

// One character in either line is enough; characters are counted, not words, so a space counts
// too.
bool RenameDialogComponent::nameHasText()
{
    return nameField.getLine1Editor().getTotalNumChars() > 0 ||
           nameField.getLine2Editor().getTotalNumChars() > 0;
}

// Gives the base class a way to apply the same rule, instead of a state that ignores the name.
void RenameDialogComponent::refreshConfirmButton()
{
    getConfirmButton().setEnabled(nameHasText());
}

} // namespace kvex::sevo::ui
