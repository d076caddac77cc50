#pragma once

#include "ui/toolkit/TooltipLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The detail view's value label. The label's own hide callback cannot tell a commit from Escape:
// this one keeps the closing text and how it closed. The editor closes on Return, Escape and loss
// of focus only; JUCE's label also commits on any text change made while it lacks the keyboard
// focus, which would commit the start text the moment it is set.
class ValueEntryLabel : public TooltipLabel
{
public:
    // The editor's text as it closed.
    const juce::String& enteredText() const { return entered; }
    // The editor closed by Escape.
    bool wasCancelled() const { return cancelled; }

protected:
    void editorShown(juce::TextEditor* editor) override;
    void editorAboutToBeHidden(juce::TextEditor* editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;

private:
    juce::String entered;
    bool cancelled = false;
};

} // namespace kvex::sevo::ui
