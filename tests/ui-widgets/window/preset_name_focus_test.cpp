#include "application/ui/toolkit/PresetNameField.h"
#include "ui-support/GuiTest.h"

#include "sevo-sdk/model/PresetNameQZ.h"

#include <gtest/gtest.h>

namespace
{
using kvex::sevo::interface::PresetNameQZ;
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::PresetNameField;

// A two-line name field in a window of its own on the virtual display.
class PresetNameFocusTest : public testing::Test
{
protected:
    PresetNameFocusTest()
    {
        // The field is made visible in the window before the window goes on the desktop, so both
        // show together once it is visible.
        window.setBounds(100, 100, 420, 140);
        window.addAndMakeVisible(field);
        field.setBounds(10, 10, 400, 120);
        window.addToDesktop(0);
        window.setVisible(true);
    }

    ~PresetNameFocusTest() override { window.removeFromDesktop(); }

    // Passing false asks about the editor itself, not its children. Messages are pumped because
    // the focus change may arrive through the message loop.
    bool focusMovesTo(juce::TextEditor& editor)
    {
        return pumpUntil([&] { return editor.hasKeyboardFocus(false); });
    }

    // Sixteen blanks make two empty lines of eight. The editor references below bind to this
    // member, so it has to be declared before them.
    PresetNameField field{PresetNameQZ::fromDeviceName("                ", true)};
    juce::Component window;
    juce::TextEditor& line1 = field.getLine1Editor();
    juce::TextEditor& line2 = field.getLine2Editor();
};

TEST_F(PresetNameFocusTest, TheEighthCharacterMovesToLineTwoAndEmptyingLineTwoMovesBack)
{
    ASSERT_TRUE(pumpUntil([&] { return line1.isShowing() && window.getPeer() != nullptr; }));
    line1.grabKeyboardFocus();
    ASSERT_TRUE(focusMovesTo(line1));

    for (const char* letter : {"A", "B", "C", "D", "E", "F", "G"})
    {
        line1.insertTextAtCaret(letter);
    }
    // Pending notices are handled first; otherwise a wrong move after seven letters could go
    // unseen.
    kvex::sevo::test::pumpPending();
    EXPECT_TRUE(line1.hasKeyboardFocus(false)) << "seven characters stay on line 1";

    line1.insertTextAtCaret("H");
    ASSERT_TRUE(focusMovesTo(line2)) << "the eighth character moves on";

    line2.insertTextAtCaret("X");
    line2.insertTextAtCaret("Y");
    // The first backspace removes Y and leaves X, so the focus must stay. The second one empties
    // the line and sends it back.
    line2.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    kvex::sevo::test::pumpPending();
    EXPECT_TRUE(line2.hasKeyboardFocus(false)) << "line 2 still holds X";

    line2.keyPressed(juce::KeyPress(juce::KeyPress::backspaceKey));
    ASSERT_TRUE(focusMovesTo(line1)) << "emptying line 2 goes back";
    EXPECT_EQ(line1.getHighlightedRegion(), juce::Range<int>(0, 8)) << "line 1 selects its text on focus";
    EXPECT_EQ(field.getName(), "ABCDEFGH        ");
}

TEST_F(PresetNameFocusTest, ALetterTypedBeforeTheFocusMovesGoesToLineTwoAndTheFocusWithIt)
{
    ASSERT_TRUE(pumpUntil([&] { return line1.isShowing() && window.getPeer() != nullptr; }));
    line1.grabKeyboardFocus();
    ASSERT_TRUE(focusMovesTo(line1));

    // No message is handled between the letters, as when they come faster than the change notices.
    for (const char* letter : {"H", "E", "A", "V", "Y", "S", "E", "T", "L"})
    {
        juce::Component::getCurrentlyFocusedComponent() == &line2 ? line2.insertTextAtCaret(letter)
                                                                  : line1.insertTextAtCaret(letter);
    }
    EXPECT_TRUE(line2.hasKeyboardFocus(false)) << "the focus moved with the letter";
    for (const char* letter : {"E", "A", "D"})
    {
        line2.insertTextAtCaret(letter);
    }
    kvex::sevo::test::pumpPending();
    EXPECT_TRUE(line2.hasKeyboardFocus(false)) << "line 1's late notice leaves the focus on line 2";
    EXPECT_EQ(field.getName(), "HEAVYSETLEAD    ");
}

// A name whose line 1 is full as the field opens: a letter typed at its end is refused, as the
// line's length allows no more, and line 2 keeps what it holds.
TEST(PresetNameFullLineTest, ALetterAtTheEndOfALineFullAlreadyLeavesLineTwoAsItIs)
{
    PresetNameField field{PresetNameQZ::fromDeviceName("CLEAN MACHINE   ", true)};
    juce::Component window;
    window.setBounds(100, 100, 420, 140);
    window.addAndMakeVisible(field);
    field.setBounds(10, 10, 400, 120);
    window.addToDesktop(0);
    window.setVisible(true);
    auto& line1 = field.getLine1Editor();
    auto& line2 = field.getLine2Editor();
    ASSERT_TRUE(pumpUntil([&] { return line1.isShowing() && window.getPeer() != nullptr; }));
    line1.grabKeyboardFocus();
    ASSERT_TRUE(pumpUntil([&] { return line1.hasKeyboardFocus(false); }));
    // The text is taken before typing, so the later check compares with what the field really
    // showed.
    const auto shownLine2 = line2.getText();
    ASSERT_EQ(line1.getTotalNumChars(), 8);
    ASSERT_FALSE(shownLine2.isEmpty());

    line1.moveCaretToEnd();
    line1.insertTextAtCaret("X");
    kvex::sevo::test::pumpPending();
    EXPECT_EQ(line2.getText(), shownLine2) << "line 2 was replaced";
    EXPECT_TRUE(line1.hasKeyboardFocus(false));
    EXPECT_EQ(field.getName(), "CLEAN MACHINE   ");
    // The window leaves the desktop before it and the field are destroyed at the end of the scope.
    window.removeFromDesktop();
}

TEST_F(PresetNameFocusTest, ReturnAndEscapeAreLeftToTheDialog)
{
    ASSERT_TRUE(pumpUntil([&] { return line1.isShowing(); }));
    // False means the editor did not consume the key, so it can travel on to a parent component.
    EXPECT_FALSE(line1.keyPressed(juce::KeyPress(juce::KeyPress::returnKey)));
    EXPECT_FALSE(line2.keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
}

} // namespace
