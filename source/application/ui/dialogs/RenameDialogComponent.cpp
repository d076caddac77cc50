#include "ui/dialogs/RenameDialogComponent.h"

#include "ui/toolkit/DialogResult.h"

namespace kvex::sevo::ui
{

RenameDialogComponent::RenameDialogComponent(std::shared_ptr<const interface::PresetName> name)
    : nameField(std::move(name))
{
    setSize(width, height);
    setTitle("RENAME", false);
    nameField.setBounds(18, 96, getWidth() - 36, 106);
    addAndMakeVisible(nameField);
    // Escape and Return travel on to the dialog's buttons.
    nameField.getLine1Editor().setEscapeAndReturnKeysConsumed(false);
    nameField.getLine2Editor().setEscapeAndReturnKeysConsumed(false);

    setSecondaryButton("Cancel", DialogResult::secondary);
    setConfirmButton("Save", true);
    // A blank name cannot be saved, from the first moment on. The field's flag follows edits
    // only, so the first state is read from its lines.
    getConfirmButton().setEnabled(nameField.getLine1Editor().getTotalNumChars() > 0 ||
                                  nameField.getLine2Editor().getTotalNumChars() > 0);
    hasTextConnection =
        nameField.hasText.connect([this](const bool& hasText) { getConfirmButton().setEnabled(hasText); });
}

RenameDialogComponent::~RenameDialogComponent() = default;

} // namespace kvex::sevo::ui
