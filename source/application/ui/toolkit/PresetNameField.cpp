#include "application/ui/toolkit/PresetNameField.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"
#include "sevo-sdk/util/TextUtilities.h"

namespace kvex::sevo::ui
{
namespace
{
const juce::Colour smallLabelText{0xffcccccc};
constexpr int columnGap = 20;
constexpr int editorIndent = 11;

// A one-line field, or a field not on screen yet, has nowhere to move the focus to.
void focusIfShowing(juce::TextEditor& editor)
{
    if (editor.isShowing())
    {
        editor.grabKeyboardFocus();
    }
}

void setUpLabel(juce::Label& label, const juce::String& text, const juce::Font& font, juce::Colour colour)
{
    label.setText(text, juce::dontSendNotification);
    label.setFont(font);
    label.setColour(juce::Label::textColourId, colour);
    label.setJustificationType(juce::Justification::left);
    label.setBorderSize({});
}
} // namespace

// Line 1's restriction: the line's length and characters, as every line has, except that what is
// typed or pasted at the end of a full line goes on to line 2 at once. Moving the focus on when line 1
// fills up waits for the editor's posted change notice, and a letter typed before it arrives would
// otherwise be refused and lost.
class PresetNameField::FirstLineFilter : public juce::TextEditor::InputFilter
{
public:
    FirstLineFilter(int length, juce::String allowed, PresetNameField& owner)
        : maxLength(length)
        , allowedCharacters(std::move(allowed))
        , field(owner)
    {
    }

    juce::String filterNewText(juce::TextEditor& editor, const juce::String& input) override
    {
        const juce::String text = input.retainCharacters(allowedCharacters);
        const auto selection = editor.getHighlightedRegion();
        const int total = editor.getTotalNumChars();
        const int room = juce::jmax(0, maxLength - (total - selection.getLength()));
        // Text inserted inside line 1 has no place on line 2: it is cut at the line's length. At the
        // end, what overflows goes on only while the line fills up: a line that was full before
        // (as a long name opens) keeps it, as the line's length restriction would.
        const bool fillingUp = room > 0 || field.line1JustFilled;
        if (text.length() > room && selection.getEnd() >= total && fillingUp)
        {
            field.continueOnLine2(text.substring(room));
        }
        else if (room > 0 && text.length() >= room)
        {
            field.line1JustFilled = true;
        }
        return text.substring(0, room);
    }

private:
    const int maxLength;
    const juce::String allowedCharacters;
    PresetNameField& field;
};

PresetNameField::PresetNameField(std::shared_ptr<const interface::PresetName> name)
    : presetName(std::move(name))
    , charactersPerLine(presetName->charactersPerLine())
{
    const std::vector<std::string> lines = presetName->displayNameLines();
    twoLines = lines.size() == 2;
    for (const auto& line : lines)
    {
        shownLines.push_back(kvex::util::trim(line));
    }
    for (const auto& line : presetName->deviceNameLines())
    {
        storedLines.push_back(kvex::util::trim(line));
    }

    setUpLabel(titleLabel, "Preset Name", bodyBoldFont(14), Palette::dialogText);
    setUpLabel(line1Label, "Line 1", bodyFont(11), smallLabelText);
    setUpLabel(line2Label, "Line 2", bodyFont(11), smallLabelText);
    setUpLabel(hintLabel, juce::String(charactersPerLine) + " letters maximum per line", bodyFont(11),
               smallLabelText);
    addAndMakeVisible(titleLabel);
    addAndMakeVisible(line1Label);
    addAndMakeVisible(hintLabel);
    addChildComponent(line2Label);
    addChildComponent(line2Editor);

    setUpEditor(line1Editor, shownLines.empty() ? std::string() : shownLines.front());
    line1Text = line1Editor.getText();
    addAndMakeVisible(line1Editor);
    if (twoLines)
    {
        setUpEditor(line2Editor, shownLines[1]);
        line2Editor.setVisible(true);
        line2Label.setVisible(true);
        firstLineFilter = std::make_unique<FirstLineFilter>(
            charactersPerLine, juce::String(presetName->allowedCharacters()), *this);
        line1Editor.setInputFilter(firstLineFilter.get(), false);
    }
}

PresetNameField::~PresetNameField()
{
    line1Editor.removeListener(this);
    line2Editor.removeListener(this);
    line1Editor.setInputFilter(nullptr, false);
}

void PresetNameField::setUpEditor(juce::TextEditor& editor, const std::string& text)
{
    editor.setInputRestrictions(charactersPerLine, juce::String(presetName->allowedCharacters()));
    editor.setSelectAllWhenFocused(true);
    // Return and Escape belong to the dialog.
    editor.setEscapeAndReturnKeysConsumed(false);
    editor.setFont(bodyFont(14));
    editor.setJustification(juce::Justification::left);
    editor.setIndents(editorIndent, editorIndent);
    editor.addListener(this);
    // Without a notice: JUCE's text editor posts one for a text set with it and, when it arrives,
    // puts that text back, so letters typed as the dialog opens would be lost. What the notice
    // would tell follows at once instead.
    editor.setText(juce::String(text), false);
    editor.moveCaretToEnd();
    hasText.set(line1Editor.getTotalNumChars() > 0 || line2Editor.getTotalNumChars() > 0);
}

std::string PresetNameField::getName() const
{
    std::vector<std::string> lines{line1Editor.getText().toStdString(), line2Editor.getText().toStdString()};
    if (twoLines)
    {
        // The shown lines are the stored ones title-cased; a line as shown keeps the stored case.
        for (std::size_t i = 0; i < lines.size() && i < shownLines.size() && i < storedLines.size(); ++i)
        {
            if (kvex::util::trim(lines[i]) == shownLines[i])
            {
                lines[i] = storedLines[i];
            }
        }
    }
    return presetName->joinLines(lines);
}

void PresetNameField::continueOnLine2(const juce::String& overflow)
{
    line1JustFilled = false;
    // As if the focus had already moved on: line 2 takes the focus (selecting what it holds) and
    // the letters.
    focusIfShowing(line2Editor);
    line2Editor.insertTextAtCaret(overflow);
}

void PresetNameField::textEditorTextChanged(juce::TextEditor& editor)
{
    hasText.set(line1Editor.getTotalNumChars() > 0 || line2Editor.getTotalNumChars() > 0);
    if (&editor == &line1Editor)
    {
        line1JustFilled = false;
        // The editor tells of refused letters too; only a line 1 that has just become full moves on.
        const bool changed = editor.getText() != line1Text;
        line1Text = editor.getText();
        if (changed && editor.getTotalNumChars() == charactersPerLine)
        {
            focusIfShowing(line2Editor);
        }
    }
    else if (&editor == &line2Editor && editor.getTotalNumChars() == 0)
    {
        focusIfShowing(line1Editor);
    }
}

void PresetNameField::textEditorFocusLost(juce::TextEditor& editor)
{
    // The line the focus left keeps its caret but shows no selection: only the focused line may.
    // (The notice comes late: the line may have the focus again by now.)
    if (!editor.hasKeyboardFocus(false))
    {
        editor.setCaretPosition(editor.getCaretPosition());
    }
}

void PresetNameField::resized()
{
    const int width = getWidth();
    const int column = line2Editor.isVisible() ? (width - columnGap) / 2 : width;
    titleLabel.setBounds(0, 0, width, 14);
    line1Label.setBounds(0, 29, column, 11);
    line1Editor.setBounds(0, 44, column, 44);
    hintLabel.setBounds(0, line1Editor.getBottom() + 2, width, 11);
    if (twoLines)
    {
        line2Label.setBounds(column + columnGap, 29, column, 11);
        line2Editor.setBounds(column + columnGap, 44, column, 44);
    }
}

} // namespace kvex::sevo::ui
