#include "application/ui/toolkit/PresetNameField.h"
#include "ui-support/GuiTest.h"

#include "sevo-sdk/model/PresetName.h"
#include "sevo-sdk/model/PresetNameQZ.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
using kvex::sevo::interface::PresetName;
using kvex::sevo::interface::PresetNameQZ;
using kvex::sevo::ui::PresetNameField;
using namespace kvex::sevo::test;

std::shared_ptr<const PresetName> qzName(const std::string& deviceName)
{
    return PresetNameQZ::fromDeviceName(deviceName, true);
}

// Waits for the editors' (posted) change notifications to reach the field.
bool hasTextBecomes(PresetNameField& field, bool expected)
{
    return pumpUntil([&] { return field.hasText.value == expected; });
}

TEST(PresetNameFieldTest, TwoLineNameFillsBothLinesTrimmed)
{
    PresetNameField field(qzName("WARM    DRIVE   "));
    field.setSize(400, 120);
    EXPECT_TRUE(field.isTwoLine());
    // The padding is dropped and the capitals become title case for display only; the stored text
    // stays as it was.
    EXPECT_EQ(field.getLine1Editor().getText(), "Warm");
    EXPECT_EQ(field.getLine2Editor().getText(), "Drive");
    EXPECT_TRUE(field.getLine2Editor().isVisible());
    EXPECT_EQ(field.getHintLabel().getText(), "8 letters maximum per line");
    EXPECT_EQ(field.getLine1Editor().getName(), "line1_field");
    EXPECT_EQ(field.getLine2Editor().getName(), "line2_field");
    // Two columns of (400 - 20) / 2.
    EXPECT_EQ(field.getLine1Editor().getBounds(), juce::Rectangle<int>(0, 44, 190, 44));
    // The second column starts after the first one and the gap: 190 + 20 = 210.
    EXPECT_EQ(field.getLine2Editor().getBounds(), juce::Rectangle<int>(210, 44, 190, 44));
    EXPECT_EQ(field.getHintLabel().getBounds(), juce::Rectangle<int>(0, 90, 400, 11));
    EXPECT_TRUE(hasTextBecomes(field, true));
}

TEST(PresetNameFieldTest, PlainNameGivesOneLineOfItsOwnLength)
{
    PresetNameField field(std::make_shared<PresetName>("  My Tone ", "MY TONE"));
    field.setSize(400, 120);
    EXPECT_FALSE(field.isTwoLine());
    EXPECT_FALSE(field.getLine2Editor().isVisible());
    EXPECT_EQ(field.getLine1Editor().getText(), "My Tone");
    EXPECT_EQ(field.getHintLabel().getText(), "31 letters maximum per line");
    EXPECT_EQ(field.getLine1Editor().getBounds(), juce::Rectangle<int>(0, 44, 400, 44));
    // The base rules: every line, the hidden empty second one included, followed by one space.
    EXPECT_EQ(field.getName(), "My Tone  ");
}

TEST(PresetNameFieldTest, LinesTakeOnlyTheLineLengthAndTheLinesCharacters)
{
    // Sixteen spaces give a two-line field with both lines empty.
    PresetNameField field(qzName("                "));
    auto& line1 = field.getLine1Editor();
    line1.insertTextAtCaret("ABCDEFGH");
    line1.insertTextAtCaret("I");
    EXPECT_EQ(line1.getText(), "ABCDEFGH") << "the 9th character";

    auto& line2 = field.getLine2Editor();
    EXPECT_EQ(line2.getText(), "I") << "the 9th character goes on to line 2";
    // Removes the spilled letter without a change message, so the next checks start from an empty
    // line.
    line2.setText("", false);
    for (const char* refused : {"_", "'", "-", "."})
    {
        // Each character is offered alone. One that got through would stay in the line and spoil
        // the comparison with "a1 Z" below.
        line2.insertTextAtCaret(refused);
    }
    line2.insertTextAtCaret("a1 Z");
    EXPECT_EQ(line2.getText(), "a1 Z");

    PresetNameField plain(std::make_shared<PresetName>("", ""));
    plain.getLine1Editor().insertTextAtCaret("it's_ok");
    EXPECT_EQ(plain.getLine1Editor().getText(), "it's_ok") << "the base rules allow ' and _";
}

TEST(PresetNameFieldTest, HasTextFollowsBothLines)
{
    PresetNameField field(qzName("WARM    DRIVE   "));
    ASSERT_TRUE(hasTextBecomes(field, true));

    field.getLine1Editor().setText("", true);
    // The flag is already true, so waiting for true could succeed before the change is handled.
    // Delivering the pending messages first makes the next check meaningful.
    pumpPending();
    EXPECT_TRUE(field.hasText.value) << "line 2 still holds text";
    field.getLine2Editor().setText("", true);
    EXPECT_TRUE(hasTextBecomes(field, false));

    field.getLine2Editor().insertTextAtCaret("X");
    EXPECT_TRUE(hasTextBecomes(field, true)) << "typing into line 2";
    field.getLine2Editor().setText("", true);
    ASSERT_TRUE(hasTextBecomes(field, false));
    field.getLine1Editor().insertTextAtCaret("Y");
    EXPECT_TRUE(hasTextBecomes(field, true)) << "typing into line 1";
}

// Typing faster than the editors' posted change notices: what does not fit on line 1 is never lost.
TEST(PresetNameFieldTest, WhatLineOneCannotTakeGoesOnToLineTwoAtOnce)
{
    PresetNameField field(qzName("                "));
    auto& line1 = field.getLine1Editor();
    auto& line2 = field.getLine2Editor();
    for (const char* letter : {"H", "E", "A", "V", "Y", "S", "E", "T", "L", "E", "A", "D"})
    {
        (line2.getTotalNumChars() > 0 ? line2 : line1).insertTextAtCaret(letter);
    }
    EXPECT_EQ(field.getName(), "HEAVYSETLEAD    ");

    PresetNameField pasted(qzName("                "));
    pasted.getLine1Editor().insertTextAtCaret("CLEAN_TONEABCDEFGH");
    EXPECT_EQ(pasted.getLine1Editor().getText(), "CLEANTON");
    EXPECT_EQ(pasted.getLine2Editor().getText(), "EABCDEFG") << "line 2 keeps its own length";

    // Inside a full line 1 a letter has no place: it is refused there and line 2 is left alone.
    line1.setHighlightedRegion({3, 3});
    line1.insertTextAtCaret("X");
    EXPECT_EQ(line1.getText(), "HEAVYSET");
    EXPECT_EQ(line2.getText(), "LEAD");
}

// An untouched line keeps the amplifier's own text: the shown lines are that text title-cased.
TEST(PresetNameFieldTest, ALineLeftAsShownKeepsTheStoredText)
{
    PresetNameField field(qzName("LEAD    TONE    "));
    ASSERT_EQ(field.getLine1Editor().getText(), "Lead");
    EXPECT_EQ(field.getName(), "LEAD    TONE    ");

    PresetNameField split(qzName("BLUES RIFF      "));
    // The text is cut after eight characters, into "BLUES RI" and "FF", although that splits a
    // word. Joining the untouched halves must restore it exactly.
    ASSERT_EQ(split.getLine2Editor().getText(), "Ff");
    EXPECT_EQ(split.getName(), "BLUES RIFF      ");

    field.getLine2Editor().setText("Solo", false);
    EXPECT_EQ(field.getName(), "LEAD    Solo    ") << "an edited line is stored as typed";
    // This differs from the shown "Lead" only in case, yet it counts as an edit and replaces the
    // stored "LEAD".
    field.getLine1Editor().setText("lead", false);
    EXPECT_EQ(field.getName(), "lead    Solo    ");
}

TEST(PresetNameFieldTest, NameJoinsTheLinesTrimmedAndPadded)
{
    PresetNameField field(qzName("WARM    DRIVE   "));
    field.getLine1Editor().setText(" Ab ", false);
    field.getLine2Editor().setText("cd", false);
    // Each line is trimmed first and then padded to eight, so " Ab " becomes "Ab" and six spaces.
    EXPECT_EQ(field.getName(), "Ab      cd      ");
    field.getLine1Editor().setText("ABCDEFGH", false);
    field.getLine2Editor().setText("", false);
    EXPECT_EQ(field.getName(), "ABCDEFGH        ");
}

} // namespace
