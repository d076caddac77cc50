#pragma once

#include "application/support/ObservableProperty.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "sevo-sdk/model/PresetName.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{

// The preset name entry of the rename and save-as dialogs: one line, or two side by side, with
// the line length and the characters the name's rules permit. Filling line 1 moves on to line 2;
// emptying line 2 goes back. Letters typed on past the end of line 1 as it fills up go on to line 2
// at once, however fast they come; a line that was full already refuses them, so nothing typed there
// replaces line 2. Only the focused line shows its selection, and a line left as it was shown keeps
// the text the amplifier stores.
class PresetNameField : public CorvaneComponent, private juce::TextEditor::Listener
{
public:
    explicit PresetNameField(std::shared_ptr<const interface::PresetName> name);
    ~PresetNameField() override;

    // The edited lines joined by the name's rules (each trimmed and padded to the line length). A
    // line of a two-line name that still reads as shown gives the amplifier's own text for it, so an
    // untouched name is stored as it was rather than in its display form.
    std::string getName() const;
    bool isTwoLine() const { return twoLines; }

    juce::TextEditor& getLine1Editor() { return line1Editor; }
    juce::TextEditor& getLine2Editor() { return line2Editor; }
    const juce::Label& getHintLabel() const { return hintLabel; }

    void resized() override;

    // True while at least one line holds text (the dialogs enable their confirm button with it).
    ObservableProperty<bool> hasText{false};

private:
    class FirstLineFilter;

    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void setUpEditor(juce::TextEditor& editor, const std::string& text);
    void continueOnLine2(const juce::String& overflow);

    std::shared_ptr<const interface::PresetName> presetName;
    const int charactersPerLine;
    bool twoLines = false;
    // Line 1 has just filled up and its change notice, which moves the focus on, is still to come.
    bool line1JustFilled = false;
    // Line 1's text as its last change notice found it.
    juce::String line1Text;
    // The lines as first shown, and as the amplifier stores them.
    std::vector<std::string> shownLines;
    std::vector<std::string> storedLines;
    // Outlives the editors, which hold it without owning it.
    std::unique_ptr<FirstLineFilter> firstLineFilter;
    juce::TextEditor line1Editor{"line1_field"};
    juce::TextEditor line2Editor{"line2_field"};
    juce::Label titleLabel;
    juce::Label line1Label;
    juce::Label line2Label;
    juce::Label hintLabel;
};

} // namespace kvex::sevo::ui
