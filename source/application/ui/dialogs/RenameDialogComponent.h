#pragma once

#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/PresetNameField.h"

#include "sevo-sdk/model/PresetName.h"

#include <memory>
#include <string>

namespace kvex::sevo::ui
{

// Edits the current preset's name: "Cancel" (100, Escape) or "Save" (101), which is enabled only
// while the name holds text.
class RenameDialogComponent : public DialogComponent, private juce::TextEditor::Listener
{
public:
    static constexpr int width = 412;
    static constexpr int height = 298;

    explicit RenameDialogComponent(std::shared_ptr<const interface::PresetName> name);
    ~RenameDialogComponent() override;

    std::string getName() const { return nameField.getName(); }
    PresetNameField& getNameField() { return nameField; }

protected:
    void refreshConfirmButton() override;

private:
    // Either line's edits; the field's own flag misses the edits before its first change.
    void textEditorTextChanged(juce::TextEditor& editor) override;
    bool nameHasText();
    PresetNameField nameField;
};

} // namespace kvex::sevo::ui
