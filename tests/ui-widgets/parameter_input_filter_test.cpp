/*
 * Plays short typing sequences into a real juce::TextEditor with the filter attached and compares
 * the text that is left. Each table row holds a mode, a starting text, the keystrokes and the
 * expected result, and one parameterised test runs them all, so a further rule needs only another
 * row.
 */
#include "application/ui/toolkit/ParameterInputFilter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using kvex::sevo::ui::ParameterInputFilter;

// One step of a typing sequence: select everything first, or insert text at the caret.
struct Keystroke
{
    std::string text;
    // The selection is made just before the insertion, so the new text replaces everything in the
    // field.
    bool selectAllFirst = false;
};

struct FilterCase
{
    // Also used as the test's name suffix, so it must be unique and hold only characters
    // GoogleTest accepts there, such as letters and digits.
    const char* name;
    int mode;
    std::string initialText;
    std::vector<Keystroke> keys;
    std::string expected;
};

// Lets GoogleTest print a failing case by its name instead of as raw bytes.
std::ostream& operator<<(std::ostream& out, const FilterCase& c)
{
    return out << c.name;
}

class ParameterInputFilterTest : public testing::TestWithParam<FilterCase>
{
};

TEST_P(ParameterInputFilterTest, TypedSequenceLeavesTheExpectedText)
{
    const FilterCase& c = GetParam();
    juce::TextEditor editor;
    ParameterInputFilter filter(c.mode);
    // Goes in before the filter is attached, so a row can start from text such as 000, which
    // typing could not produce.
    editor.setText(c.initialText, false);
    editor.moveCaretToEnd();
    // Passing false leaves ownership with this function, so the editor must not take input after
    // the filter's scope ends.
    editor.setInputFilter(&filter, false);

    for (const Keystroke& key : c.keys)
    {
        if (key.selectAllFirst)
        {
            editor.selectAll();
        }
        // The filter gets the whole string at once, which is why 1a counts as a paste in mode 1.
        // It may also change existing text: 0 followed by 5 leaves 5.
        editor.insertTextAtCaret(key.text);
    }
    EXPECT_EQ(editor.getText().toStdString(), c.expected);
}

// clang-format off
const FilterCase filterCases[] = {
    {"FloatDigitReplacesALoneZero", 0, "", {{"0"}, {"5"}}, "5"},
    {"FloatSecondZeroAfterZeroRefused", 0, "", {{"0"}, {"0"}}, "0"},
    {"FloatSecondPointRefused", 0, "", {{"1"}, {"."}, {"."}}, "1."},
    {"FloatPointAfterZeroKept", 0, "", {{"0"}, {"."}}, "0."},
    {"FloatMinusIntoEmptyField", 0, "", {{"-"}}, "-"},
    {"FloatMinusThenDigits", 0, "", {{"-"}, {"1"}, {"0"}}, "-10"},
    {"FloatLettersRefused", 0, "", {{"a"}, {"1"}, {"x"}}, "1"},
    {"FloatWholeTextSelectedThenDigit", 0, "12.5", {{"3", true}}, "3"},
    {"FloatWholeZerosSelectedThenZero", 0, "000", {{"0", true}}, "0"},
    {"FloatStopsAtSevenCharacters", 0, "", {{"1"}, {"2"}, {"3"}, {"4"}, {"5"}, {"6"}, {"7"}, {"8"}, {"9"}}, "1234567"},
    {"FloatPointAllowedAfterSelectionRemovesThePoint", 0, "1.5", {{".", true}}, "."},
    {"IntDigitReplacesALoneZero", 1, "", {{"0"}, {"7"}}, "7"},
    {"IntSecondZeroRefused", 1, "", {{"0"}, {"0"}}, "0"},
    {"IntPastedTextKept", 1, "", {{"1a"}}, "1a"},
    {"IntDigitsAppend", 1, "", {{"1"}, {"0"}, {"5"}}, "105"},
    {"IntMinusIntoEmptyField", 1, "", {{"-"}, {"3"}}, "-3"},
    {"StringTakesAnything", 2, "", {{"0"}, {"0"}, {"Ab c."}}, "00Ab c."},
    {"BoolTakesAnything", 3, "", {{"TRUE"}}, "TRUE"},
    {"NoKindTakesNothing", 4, "", {{"1"}, {"."}, {"-"}, {"a"}}, ""},
    {"UnknownKindTakesNothing", 9, "", {{"5"}}, ""},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Sequences, ParameterInputFilterTest, testing::ValuesIn(filterCases),
                         [](const testing::TestParamInfo<FilterCase>& param) { return param.param.name; });

} // namespace
