#pragma once

#include "application/ui/toolkit/TooltipLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The detail view's value label. The label's own hide callback cannot tell a commit from Escape:
// this one keeps the closing text and how it closed. The editor closes on Return, Escape and loss
// of focus only; JUCE's label also commits on any text change made while it lacks the keyboard
// focus, which would commit the start text the moment it is set. A keystroke that the editor's
// input filter refuses leaves the field as it was (JUCE would still delete the selected text).
class ValueEntryLabel : public TooltipLabel
{
public:
    enum class Closing
    {
        committed, // Return
        cancelled, // Escape
        left,      // the focus or a click went elsewhere: committed, but the user has moved on
    };

    // The editor's text as it closed.
    const juce::String& enteredText() const { return entered; }
    Closing closing() const { return closedBy; }
    // The editor closed by Escape.
    bool wasCancelled() const { return closedBy == Closing::cancelled; }

protected:
    juce::TextEditor* createEditorComponent() override;
    void editorShown(juce::TextEditor* editor) override;
    void editorAboutToBeHidden(juce::TextEditor* editor) override;
    void textEditorEscapeKeyPressed(juce::TextEditor& editor) override;
    void textEditorTextChanged(juce::TextEditor& editor) override;
    void textEditorFocusLost(juce::TextEditor& editor) override;
    void inputAttemptWhenModal() override;

private:
    class Editor;

    juce::String entered;
    Closing closedBy = Closing::committed;
};

} // namespace kvex::sevo::ui
