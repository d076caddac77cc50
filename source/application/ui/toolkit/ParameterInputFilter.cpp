/*
 * Decides what typed or pasted text may enter a parameter field, by the kind of value. Float and
 * integer input is judged against the text that stays once the selection is replaced. An empty
 * result refuses the input. Leading zeros are kept from piling up, either by refusing another zero
 * or by clearing the editor before the new digit goes in.
 */
#include "application/ui/toolkit/ParameterInputFilter.h"

namespace kvex::sevo::ui
{
namespace
{
// A float entry that already holds this many characters takes no more.
constexpr int maxKeptFloatLength = 6;

// Also true for an empty string, so callers test for emptiness separately where it matters.
bool onlyZeros(const juce::String& text)
{
    return text.containsOnly("0");
}

// The editor's text as it will be once the selection is replaced.
juce::String remainingText(const juce::TextEditor& editor)
{
    // With "2." selected in "12.5", this gives "15".
    const juce::String text = editor.getText();
    const juce::Range<int> selection = editor.getHighlightedRegion();
    return text.substring(0, selection.getStart()) + text.substring(selection.getEnd());
}
} // namespace

ParameterInputFilter::ParameterInputFilter(int modeToUse)
    : mode(modeToUse)
{
}

juce::String ParameterInputFilter::filterNewText(juce::TextEditor& editor, const juce::String& input)
{
    switch (mode)
    {
    case static_cast<int>(Kind::floating):
        return filterFloat(editor, input);
    case static_cast<int>(Kind::integer):
        return filterInt(editor, input);
    case static_cast<int>(Kind::text):
    case static_cast<int>(Kind::boolean):
        return input;
    default:
        return {};
    }
}

juce::String ParameterInputFilter::filterFloat(juce::TextEditor& editor, const juce::String& input) const
{
    const juce::String remaining = remainingText(editor);
    const bool inputHasZero = input.contains("0");
    const bool inputHasPoint = input.contains(".");
    const bool keptOnlyZeros = remaining.isNotEmpty() && onlyZeros(remaining);

    // The length test looks at what stays, not at the result: six kept characters still let input
    // in, seven do not.
    if (remaining.length() > maxKeptFloatLength || (inputHasPoint && remaining.contains(".")) ||
        (inputHasZero && keptOnlyZeros) || !input.containsAnyOf("0123456789.-"))
    {
        return {};
    }
    // Returned without clearing, so a point typed after "0" gives "0." and keeps its zero.
    if (inputHasZero || inputHasPoint)
    {
        return input;
    }
    // Typing 5 after a lone "0" clears the field first, which leaves "5" and not "05".
    if (remaining.isEmpty() || keptOnlyZeros)
    {
        editor.clear();
    }
    return input;
}

juce::String ParameterInputFilter::filterInt(juce::TextEditor& editor, const juce::String& input) const
{
    const juce::String remaining = remainingText(editor);
    const bool inputHasZero = input.contains("0");
    // A zero after "0" is refused, but after "10" it goes in and gives "100".
    if (inputHasZero && remaining.isNotEmpty() && onlyZeros(remaining))
    {
        return {};
    }
    // Only the whole text counts here: a selected lone zero is replaced by the insertion anyway.
    const juce::String whole = editor.getText();
    if (input.containsOnly("0123456789-") && !inputHasZero && (whole.isEmpty() || onlyZeros(whole)))
    {
        editor.clear();
    }
    return input;
}

} // namespace kvex::sevo::ui
