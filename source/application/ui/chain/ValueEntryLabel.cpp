#include "ui/chain/ValueEntryLabel.h"

namespace kvex::sevo::ui
{

void ValueEntryLabel::editorShown(juce::TextEditor* shown)
{
    cancelled = false;
    entered.clear();
    TooltipLabel::editorShown(shown);
}

void ValueEntryLabel::editorAboutToBeHidden(juce::TextEditor* closing)
{
    if (closing != nullptr)
    {
        entered = closing->getText();
    }
    TooltipLabel::editorAboutToBeHidden(closing);
}

void ValueEntryLabel::textEditorEscapeKeyPressed(juce::TextEditor& escaped)
{
    cancelled = true;
    TooltipLabel::textEditorEscapeKeyPressed(escaped);
}

void ValueEntryLabel::textEditorTextChanged(juce::TextEditor&) {}

void ValueEntryLabel::textEditorFocusLost(juce::TextEditor& left)
{
    if (!isCurrentlyBlockedByAnotherModalComponent())
    {
        TooltipLabel::textEditorReturnKeyPressed(left);
    }
}

} // namespace kvex::sevo::ui
