#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// Keystroke filter of the field in which a parameter value is typed. The mode is the parameter's
// value kind as the device reports it: 0 float, 1 int, 2 string, 3 bool; anything else (4: no
// device or no such parameter) lets nothing in.
class ParameterInputFilter : public juce::TextEditor::InputFilter
{
public:
    enum class Kind
    {
        floating = 0,
        integer = 1,
        text = 2,
        boolean = 3,
    };

    explicit ParameterInputFilter(int mode);

    int getMode() const { return mode; }

    // The text that replaces the editor's selection; may clear the editor first, so that a digit
    // typed after a lone zero replaces it.
    juce::String filterNewText(juce::TextEditor& editor, const juce::String& input) override;

private:
    juce::String filterFloat(juce::TextEditor& editor, const juce::String& input) const;
    juce::String filterInt(juce::TextEditor& editor, const juce::String& input) const;

    const int mode;
};

} // namespace kvex::sevo::ui
