#include "application/ui/chain/ValueEntryLabel.h"

#include <memory>

namespace kvex::sevo::ui
{

// A refused keystroke keeps the text and its selection: the filter answers it with nothing, which
// JUCE's editor would take as "replace the selection by nothing".
class ValueEntryLabel::Editor : public juce::TextEditor
{
public:
    using juce::TextEditor::TextEditor;

    void insertTextAtCaret(const juce::String& text) override
    {
        const juce::String before = getText();
        const juce::Range<int> selected = getHighlightedRegion();
        juce::TextEditor::insertTextAtCaret(text);
        const juce::String remaining =
            before.substring(0, selected.getStart()) + before.substring(selected.getEnd());
        if (text.isNotEmpty() && !selected.isEmpty() && getText() == remaining)
        {
            setText(before, false);
            setHighlightedRegion(selected);
        }
    }
};

juce::TextEditor* ValueEntryLabel::createEditorComponent()
{
    // The label's own editor carries its font and colours; ours takes them over.
    const std::unique_ptr<juce::TextEditor> configured(TooltipLabel::createEditorComponent());
    auto own = std::make_unique<Editor>(getName());
    configured->copyAllExplicitColoursTo(*own);
    own->applyFontToAllText(getLookAndFeel().getLabelFont(*this));
    return own.release();
}

void ValueEntryLabel::editorShown(juce::TextEditor* shown)
{
    closedBy = Closing::committed;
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
    closedBy = Closing::cancelled;
    TooltipLabel::textEditorEscapeKeyPressed(escaped);
}

void ValueEntryLabel::textEditorTextChanged(juce::TextEditor&) {}

void ValueEntryLabel::textEditorFocusLost(juce::TextEditor& left)
{
    if (!isCurrentlyBlockedByAnotherModalComponent())
    {
        closedBy = Closing::left;
        TooltipLabel::textEditorReturnKeyPressed(left);
    }
}

void ValueEntryLabel::inputAttemptWhenModal()
{
    // A click outside the open editor: JUCE's label commits it as if Return had been pressed.
    if (getCurrentTextEditor() != nullptr)
    {
        closedBy = Closing::left;
    }
    TooltipLabel::inputAttemptWhenModal();
}

} // namespace kvex::sevo::ui
