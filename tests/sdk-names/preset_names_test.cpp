/*
 * Checks how preset names are converted between a display text and a device text, and how the base
 * rules differ from the QZ ones. QZ names use two lines of eight characters, so most cases turn on
 * what happens at the eighth and sixteenth character. The conversions are tested in both
 * directions, then cutting into lines and joining them again, and last how copying between the two
 * classes changes the rules but not the texts.
 */
#include "sevo-sdk/model/PresetName.h"
#include "sevo-sdk/model/PresetNameQZ.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using kvex::sevo::interface::PresetName;
using kvex::sevo::interface::PresetNameQZ;
using Lines = std::vector<std::string>;

// Keeps the padding in expected names countable, since long runs of blanks in a literal are easy
// to get wrong.
std::string spaces(size_t count)
{
    return std::string(count, ' ');
}

struct DeviceNameCase
{
    const char* name;
    std::string deviceName;
    // Asks for a cut after the eighth character before the words are formed; the cases show that
    // it takes effect only on names of exactly 16 characters.
    bool split;
    std::string expectedDisplay;
};

class FromDeviceNameTest : public testing::TestWithParam<DeviceNameCase>
{
};

TEST_P(FromDeviceNameTest, DerivesDisplayNameAndKeepsDeviceName)
{
    const DeviceNameCase& c = GetParam();
    const auto name = PresetNameQZ::fromDeviceName(c.deviceName, c.split);
    EXPECT_EQ(name->displayName(), c.expectedDisplay);
    // The device name must come back untouched, with its padding and punctuation, whatever was
    // dropped for display.
    EXPECT_EQ(name->deviceName(), c.deviceName);
}

// "BLUES RIFF" with six blanks has 16 characters, so the split gives "BLUES RI" and "FF", shown as
// "Blues Ri Ff". The same cut helps "HEAVY ODDRIVE": its first half ends in the kept token OD,
// giving "Heavy OD Drive". Names of 15 or 17 characters stay whole. Punctuation separates words,
// so "IT'S" becomes "It S", while bytes above ASCII stay inside the word unchanged.
INSTANTIATE_TEST_SUITE_P(
    Names, FromDeviceNameTest,
    testing::Values(
        DeviceNameCase{"wordAcrossMiddleSplits", "BLUES RIFF" + spaces(6), true, "Blues Ri Ff"},
        DeviceNameCase{"noSplitKeepsWord", "BLUES RIFF" + spaces(6), false, "Blues Riff"},
        DeviceNameCase{"keptUpperToken", "BIG OD MUSIC" + spaces(4), false, "Big OD Music"},
        DeviceNameCase{"keptUpperTokenOnOneLine", "HEAVY ODDRIVE" + spaces(3), true, "Heavy OD Drive"},
        DeviceNameCase{"splitCutsAfterKeptToken", "BIG OD MUSIC" + spaces(4), true, "Big OD M Usic"},
        DeviceNameCase{"allKeptTokens", "VH ZZ OD", true, "VH ZZ OD"},
        DeviceNameCase{"keptTokenCaseMatters", "od Od ODD", true, "Od Od Odd"},
        DeviceNameCase{"slashDropped", "ROCK/ROLL", true, "Rock Roll"},
        DeviceNameCase{"apostropheDropped", "IT'S OK", true, "It S Ok"},
        DeviceNameCase{"runsOfBlanksCollapse", " \tHI   \r\nTHERE  ", true, "Hi There"},
        DeviceNameCase{"digitStartsToken", "1ST GEAR", true, "1st Gear"},
        DeviceNameCase{"fullLengthNoBlank", "CLEANTONEBRIGHT1", true, "Cleanton Ebright1"},
        DeviceNameCase{"fullLengthNoBlankNoSplit", "CLEANTONEBRIGHT1", false, "Cleantonebright1"},
        DeviceNameCase{"fifteenCharactersNotSplit", "CLEANTONEBRIGHT", true, "Cleantonebright"},
        DeviceNameCase{"seventeenCharactersNotSplit", "CLEANTONEBRIGHT12", true, "Cleantonebright12"},
        DeviceNameCase{"lowerCaseTitled", "mIXED cASE", true, "Mixed Case"},
        DeviceNameCase{"highBytesKept", "CAF\xC3\x89 NOIR", true, "Caf\xC3\x89 Noir"},
        DeviceNameCase{"punctuationOnly", "--//..", true, ""},
        DeviceNameCase{"blankOnly", spaces(16), true, ""}, DeviceNameCase{"empty", "", true, ""}),
    [](const testing::TestParamInfo<DeviceNameCase>& info) { return info.param.name; });

struct DisplayNameCase
{
    const char* name;
    std::string displayName;
    std::string expectedDevice;
};

class FromDisplayNameTest : public testing::TestWithParam<DisplayNameCase>
{
};

TEST_P(FromDisplayNameTest, DerivesSixteenCharacterDeviceName)
{
    const DisplayNameCase& c = GetParam();
    const auto name = PresetNameQZ::fromDisplayName(c.displayName);
    EXPECT_EQ(name->displayName(), c.displayName);
    EXPECT_EQ(name->deviceName(), c.expectedDevice);
    // Guards the expected literals as well: a miscounted one can't pass.
    EXPECT_EQ(name->deviceName().size(), 16u);
}

// The order of steps shows in "nonAsciiStrippedBeforeCut": stripping first leaves 17 characters,
// and the cut drops only the "!". Cutting the 19 bytes to 16 first would leave just 14 after
// stripping. Characters outside the QZ allowed set, such as "-" and "_", are passed through, not
// removed.
INSTANTIATE_TEST_SUITE_P(
    Names, FromDisplayNameTest,
    testing::Values(DisplayNameCase{"shortPadded", "My Tone", "MY TONE" + spaces(9)},
                    DisplayNameCase{"longCut", "Twenty Characters Xy", "TWENTY CHARACTER"},
                    DisplayNameCase{"exactLength", "abcdefghijklmnop", "ABCDEFGHIJKLMNOP"},
                    DisplayNameCase{"nonAsciiStrippedBeforeCut", "Caf\xC3\xA9 Noir Sixteen!",
                                    "CAF NOIR SIXTEEN"},
                    DisplayNameCase{"disallowedKept", "a-b_c", "A-B_C" + spaces(11)},
                    DisplayNameCase{"blanksInsideKept", "My      Preset", "MY      PRESET  "},
                    DisplayNameCase{"empty", "", spaces(16)}),
    [](const testing::TestParamInfo<DisplayNameCase>& info) { return info.param.name; });

struct LinesCase
{
    const char* name;
    std::string deviceName;
    Lines deviceLines;
    Lines displayLines;
};

class NameLinesTest : public testing::TestWithParam<LinesCase>
{
};

TEST_P(NameLinesTest, CutsDeviceNameIntoTwoLines)
{
    const LinesCase& c = GetParam();
    // The display text given here appears in no expected line, because displayNameLines is derived
    // from the device name.
    const PresetNameQZ name("ignored", c.deviceName);
    EXPECT_EQ(name.deviceNameLines(), c.deviceLines);
    EXPECT_EQ(name.displayNameLines(), c.displayLines);
}

// The result has two lines even for an empty name, and short lines are not padded: "ABCDEFGH IJK"
// gives " IJK" with its leading blank. Anything after character 16 is dropped. Each line is
// capitalized by itself, so the "FF" cut from RIFF becomes "Ff".
INSTANTIATE_TEST_SUITE_P(
    Names, NameLinesTest,
    testing::Values(
        LinesCase{"full", "BLUES   RIFF    ", {"BLUES   ", "RIFF    "}, {"Blues   ", "Riff    "}},
        LinesCase{
            "wordAcrossMiddle", "BLUES RIFF" + spaces(6), {"BLUES RI", "FF      "}, {"Blues Ri", "Ff      "}},
        LinesCase{"short", "HELLO", {"HELLO", ""}, {"Hello", ""}},
        LinesCase{"twelve", "ABCDEFGH IJK", {"ABCDEFGH", " IJK"}, {"Abcdefgh", " Ijk"}},
        LinesCase{"tooLong", "ABCDEFGHIJKLMNOPQRST", {"ABCDEFGH", "IJKLMNOP"}, {"Abcdefgh", "Ijklmnop"}},
        LinesCase{"empty", "", {"", ""}, {"", ""}}),
    [](const testing::TestParamInfo<LinesCase>& info) { return info.param.name; });

struct JoinCase
{
    const char* name;
    Lines lines;
    std::string expected;
};

class JoinLinesTest : public testing::TestWithParam<JoinCase>
{
};

TEST_P(JoinLinesTest, BuildsDeviceName)
{
    const JoinCase& c = GetParam();
    // The object's own texts play no part in joining, so both are empty.
    EXPECT_EQ(PresetNameQZ("", "").joinLines(c.lines), c.expected);
}

// Each line is trimmed and then padded to eight. Padding never shortens: the ten letters of
// "ABCDEFGHIJ" stay, "X" grows to eight, and the result has 18 characters. No lines give an empty
// text, not 16 blanks.
INSTANTIATE_TEST_SUITE_P(
    Names, JoinLinesTest,
    testing::Values(JoinCase{"twoShortLines", {"AB", "CD"}, "AB" + spaces(6) + "CD" + spaces(6)},
                    JoinCase{"linesTrimmed", {"  AB \t", " CD"}, "AB" + spaces(6) + "CD" + spaces(6)},
                    JoinCase{"fullLines", {"ABCDEFGH", "IJKLMNOP"}, "ABCDEFGHIJKLMNOP"},
                    JoinCase{"blankSecondLine", {"AB", "   "}, "AB" + spaces(14)},
                    JoinCase{"overlongLineUnpadded", {"ABCDEFGHIJ", "X"}, "ABCDEFGHIJX" + spaces(7)},
                    JoinCase{"noLines", {}, ""}),
    [](const testing::TestParamInfo<JoinCase>& info) { return info.param.name; });

TEST(PresetNameQZTest, JoiningDeviceLinesGivesDeviceNameBack)
{
    // The round trip holds because no half starts with a blank. Joining trims each line, so a
    // leading blank would move to the right end.
    for (const std::string& device : Lines{"BLUES   RIFF    ", "ABCDEFGHIJKLMNOP", "EMPTY" + spaces(11)})
    {
        const PresetNameQZ name("", device);
        EXPECT_EQ(name.joinLines(name.deviceNameLines()), device);
    }
}

TEST(PresetNameQZTest, KeepsOnlyExactUpperTokens)
{
    // The comparison is on the whole token and its case, so a prefix, a longer word or a
    // mixed-case form is not kept.
    for (const char* token : {"VH", "ZZ", "OD"})
    {
        EXPECT_TRUE(PresetNameQZ::isKeptUpperToken(token)) << token;
    }
    for (const char* token : {"od", "Od", "ODD", "O", "", "V H"})
    {
        EXPECT_FALSE(PresetNameQZ::isKeptUpperToken(token)) << token;
    }
}

TEST(PresetNameRulesTest, BaseAndQZRulesDiffer)
{
    const PresetName base("Display", "  DEVICE ");
    EXPECT_EQ(base.lineCount(), 1);
    EXPECT_EQ(base.charactersPerLine(), 31);
    EXPECT_EQ(base.allowedCharacters(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz '_0123456789");
    EXPECT_EQ(base.deviceNameLines(), Lines{"  DEVICE "});
    EXPECT_EQ(base.displayNameLines(), Lines{"Display"});
    EXPECT_EQ(base.trimmedDeviceName(), "DEVICE");
    // The base class neither trims nor pads; it puts one blank after each line, the last one
    // included.
    EXPECT_EQ(base.joinLines({"A", "B"}), "A B ");

    const PresetNameQZ qz("Display", "  DEVICE ");
    EXPECT_EQ(qz.lineCount(), 2);
    EXPECT_EQ(qz.charactersPerLine(), 8);
    EXPECT_EQ(qz.allowedCharacters(), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz 0123456789");
    EXPECT_EQ(qz.trimmedDeviceName(), "DEVICE");
}

// Only the two texts travel with a copy. Line count and line length follow the class being
// constructed, so a trip from QZ to base and back restores the two-line cut without changing
// either text.
TEST(PresetNameRulesTest, CopiesKeepTextsAndTakeTheTargetsRules)
{
    const auto qz = PresetNameQZ::fromDeviceName("BIG OD MUSIC" + spaces(4), false);
    const PresetName& asBase = *qz;

    // A plain copy is of the base kind, whatever the source.
    const PresetName copy(asBase);
    EXPECT_EQ(copy.displayName(), "Big OD Music");
    EXPECT_EQ(copy.deviceName(), "BIG OD MUSIC" + spaces(4));
    EXPECT_EQ(copy.lineCount(), 1);

    const PresetNameQZ back(copy);
    EXPECT_EQ(back.displayName(), copy.displayName());
    EXPECT_EQ(back.deviceName(), copy.deviceName());
    EXPECT_EQ(back.lineCount(), 2);
    EXPECT_EQ(back.deviceNameLines(), (Lines{"BIG OD M", "USIC    "}));
}

TEST(PresetNameRulesTest, EmptyNameIsOneSharedObject)
{
    // Comparing addresses shows that each call returns the same object, not an equal new one.
    EXPECT_EQ(&PresetName::emptyName(), &PresetName::emptyName());
    EXPECT_EQ(PresetName::emptyName().displayName(), "");
    EXPECT_EQ(PresetName::emptyName().deviceName(), "");
}

} // namespace
