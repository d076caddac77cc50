#pragma once

#include "application/ui/toolkit/DialogComponent.h"

#include <string>

namespace kvex::sevo::ui
{

// Names a new cloud backup: "Cancel" (100, Escape) or "Save" (101), enabled while the name holds
// at least one character (spaces count).
class BackupDialogComponent : public DialogComponent, private juce::TextEditor::Listener
{
public:
    static constexpr int width = 412;
    static constexpr int height = 298;
    static constexpr int maximumNameLength = 100;

    BackupDialogComponent();
    ~BackupDialogComponent() override;

    // The component's own name stays reachable beside the backup name.
    using juce::Component::setName;
    // Fills the field and updates "Save".
    void setName(const std::string& name);
    std::string getBackupName() const;

    juce::TextEditor& getNameField() { return nameField; }
    juce::Label& getPromptLabel() { return promptLabel; }
    juce::Label& getNoteLabel() { return noteLabel; }

protected:
    void refreshConfirmButton() override;

private:
    void textEditorTextChanged(juce::TextEditor& editor) override;

    juce::Label promptLabel;
    juce::TextEditor nameField;
    juce::Label noteLabel;
};

} // namespace kvex::sevo::ui
