/*
 * Checks the fonts of the interface: the presets against a table, the embedded files by their
 * first bytes, and text widths for independence from the machine's fonts. The width check needs
 * two processes. The parent measures, then starts its own executable again with the machine's
 * fonts hidden and a filter for a single test; that child writes its widths to a file named by an
 * environment variable. The parent compares both results as text, so both must come from the same
 * measuring function.
 */
#include "application/ui/toolkit/EmbeddedFontFiles.h"
#include "application/ui/toolkit/EmbeddedTypefaces.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace kvex::sevo::ui
{
namespace
{

using Face = EmbeddedTypefaces::Face;

// The expected values for one ready-made font. The factory is kept as a function pointer, so each
// font is created inside the test, under its own trace.
struct PresetCase
{
    const char* name;
    juce::Font (*make)();
    Face face;
    float height;
    float kerning;
    bool underlined;
};

// JUCE takes kerning as a fraction of the font height, so 0.025 at height 14 adds 0.35 pixels
// after each character. A preset without a row in this table is not checked.
const PresetCase presetCases[] = {
    {"bodyFont11", bodyFont11, Face::body, 11, 0.025f, false},
    {"bodyFont12", bodyFont12, Face::body, 12, 0.025f, false},
    {"bodyFont13", bodyFont13, Face::body, 13, 0.025f, false},
    {"bodyFont14", bodyFont14, Face::body, 14, 0.025f, false},
    {"bodyFont16", bodyFont16, Face::body, 16, 0.025f, false},
    {"bodyFont22", bodyFont22, Face::body, 22, 0.025f, false},
    {"bodyFont11Underlined", bodyFont11Underlined, Face::body, 11, 0.025f, true},
    {"bodyFont14Underlined", bodyFont14Underlined, Face::body, 14, 0.025f, true},
    {"bodyFont11Spaced", bodyFont11Spaced, Face::body, 11, 0.05f, false},
    {"bodyBoldFont14", bodyBoldFont14, Face::bodyBold, 14, 0.0f, false},
    {"bodyBoldFont16", bodyBoldFont16, Face::bodyBold, 16, 0.0f, false},
    {"headingFont10", headingFont10, Face::heading, 10, 0.0f, false},
    {"headingFont12", headingFont12, Face::heading, 12, 0.0f, false},
    {"headingFont16", headingFont16, Face::heading, 16, 0.0f, false},
    {"headingFont20", headingFont20, Face::heading, 20, 0.0f, false},
    {"headingFont28", headingFont28, Face::heading, 28, 0.0f, false},
    {"headingFont32", headingFont32, Face::heading, 32, 0.0f, false},
    {"headingFont10Spaced", headingFont10Spaced, Face::heading, 10, 0.13f, false},
    {"headingFont14Spaced", headingFont14Spaced, Face::heading, 14, 0.1f, false},
    {"headingFont36Spaced", headingFont36Spaced, Face::heading, 36, 0.125f, false},
};

TEST(FontsTest, EveryPresetUsesItsEmbeddedFaceAtItsSize)
{
    for (const auto& c : presetCases)
    {
        SCOPED_TRACE(c.name);
        const auto font = c.make();
        // Compares typeface objects, not names: a font of the same name installed on the machine
        // would fail.
        EXPECT_EQ(font.getTypefacePtr(), EmbeddedTypefaces::get(c.face));
        EXPECT_FLOAT_EQ(font.getHeight(), c.height);
        EXPECT_FLOAT_EQ(font.getExtraKerningFactor(), c.kerning);
        EXPECT_EQ(font.isUnderlined(), c.underlined);
    }
}

TEST(FontsTest, HeadingFontsOfDifferentHeightsShareOneTypeface)
{
    const auto small = headingFont(10.0f);
    const auto large = headingFont(32.0f);
    // Height belongs to the font and not to the typeface, so a single loaded face serves both
    // sizes.
    EXPECT_EQ(small.getTypefacePtr().get(), large.getTypefacePtr().get());
    EXPECT_NE(small.getHeight(), large.getHeight());
}

TEST(FontsTest, FactoriesUseTheDecidedFacesAndKerning)
{
    struct FactoryCase
    {
        const char* name;
        juce::Font font;
        const char* family;
        const char* style;
        float kerning;
    };
    const FactoryCase cases[] = {
        {"heading", headingFont(20.0f), "League Spartan", "Bold", 0.0f},
        {"body", bodyFont(20.0f), "Open Sans", "Regular", 0.025f},
        {"body bold", bodyBoldFont(20.0f), "Open Sans", "Bold", 0.0f},
        {"arial bold", arialBoldFont(20.0f), "Liberation Sans", "Bold", 0.025f},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Asks the resolved typeface, because the name a font was requested by can lead to a
        // different face. Here the Arial factory resolves to Liberation Sans.
        EXPECT_EQ(c.font.getTypefacePtr()->getName(), c.family);
        EXPECT_EQ(c.font.getTypefacePtr()->getStyle(), c.style);
        EXPECT_FLOAT_EQ(c.font.getHeight(), 20.0f);
        EXPECT_FLOAT_EQ(c.font.getExtraKerningFactor(), c.kerning);
    }
    EXPECT_EQ(systemCaptionFontName(), "Open Sans");
}

TEST(FontsTest, EmbeddedFilesAreTheWholeFontFiles)
{
    ASSERT_EQ(embeddedFontFileCount, 4u);
    for (const auto* name : {EmbeddedTypefaces::headingResource, EmbeddedTypefaces::bodyResource,
                             EmbeddedTypefaces::bodyBoldResource, EmbeddedTypefaces::arialBoldResource})
    {
        SCOPED_TRACE(name);
        const auto* file = findEmbeddedFontFile(name);
        // Fatal, because the pointer is read just below.
        ASSERT_NE(file, nullptr);
        // An sfnt file starts with its version tag: "OTTO" for CFF outlines, 0x00010000 for TrueType.
        const std::string tag(reinterpret_cast<const char*>(file->data), 4);
        // The explicit length is needed because the second tag begins with a zero byte; without it
        // the string would end there and be empty.
        EXPECT_TRUE(tag == "OTTO" || tag == std::string("\0\1\0\0", 4)) << tag;
        // A low floor that catches a stub or a file cut off near its start.
        EXPECT_GT(file->byteCount(), 10000u);
    }
    const std::string heading(
        reinterpret_cast<const char*>(findEmbeddedFontFile("LeagueSpartan_Bold_otf")->data), 4);
    EXPECT_EQ(heading, "OTTO");
    // An unknown name gives null, not a substitute file.
    EXPECT_EQ(findEmbeddedFontFile("Futura"), nullptr);
}

// Widths of texts in every face, as one line of numbers. Fonts made by name resolve through the
// look-and-feel, which must be the default one for JUCE's own widgets.
std::string measureWidths()
{
    // Installed before the fonts are made and measured, so the ones requested by name resolve
    // through it.
    SevoLookAndFeel lookAndFeel;
    juce::LookAndFeel::setDefaultLookAndFeel(&lookAndFeel);
    // The last three fonts are requested by name or by height alone. They are the ones that could
    // pick up a machine font if the look-and-feel did not step in.
    const juce::Font fonts[] = {
        headingFont32(),
        headingFont10Spaced(),
        bodyFont14(),
        bodyFont11Underlined(),
        bodyBoldFont16(),
        arialBoldFont(18.0f),
        juce::Font(systemCaptionFontName(), "Semilight", 14.0f),
        juce::Font("Arial", "Bold", 14.0f),
        juce::Font(15.0f),
    };
    const char* const texts[] = {"Preset 01", "Clean Amp Gain 50%", "WAWA"};
    std::ostringstream line;
    // Nine significant digits are enough to tell any two float values apart, so equal text means
    // equal widths. Nine fonts and three texts give 27 numbers.
    line.precision(9);
    for (const auto& font : fonts)
        for (const auto* text : texts)
            line << font.getStringWidthFloat(text) << ' ';
    // The look-and-feel is a local object, so JUCE must stop using it before the function returns
    // and destroys it.
    juce::LookAndFeel::setDefaultLookAndFeel(nullptr);
    return line.str();
}

constexpr const char* widthsOutputVariable = "SEVO_TEST_FONT_WIDTHS_OUT";

// Runs in the child process that the next test starts with the machine's fonts hidden.
TEST(FontsHiddenTest, ChildMeasuresWithNoMachineFonts)
{
    // In an ordinary run the variable is unset and the test skips itself; the parent sets it for
    // the child.
    const char* output = std::getenv(widthsOutputVariable);
    if (output == nullptr)
        GTEST_SKIP() << "runs only as the child of FontsTest.TextWidthsDoNotDependOnTheMachinesFonts";
    // Proof that the hiding works: JUCE sees no font of the machine at all.
    ASSERT_TRUE(juce::Font::findAllTypefaceNames().isEmpty())
        << juce::Font::findAllTypefaceNames().joinIntoString(", ");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // process exits.
    std::ofstream(output) << measureWidths();
}

TEST(FontsTest, TextWidthsDoNotDependOnTheMachinesFonts)
{
    // On a machine without fonts both measurements would run under the same conditions and their
    // agreement would prove nothing.
    ASSERT_FALSE(juce::Font::findAllTypefaceNames().isEmpty()) << "this machine shows JUCE no fonts";
    const auto here = measureWidths();

    // The process id keeps test runs going on at the same time out of each other's files.
    const auto directory =
        std::filesystem::temp_directory_path() / ("sevo-fonts-hidden-" + std::to_string(::getpid()));
    std::filesystem::create_directories(directory / "empty");
    const auto config = directory / "fonts.conf";
    // A configuration that lists no directories gives fontconfig no fonts to find.
    std::ofstream(config) << "<?xml version=\"1.0\"?>\n<fontconfig></fontconfig>\n";
    const auto output = directory / "widths.txt";

    // JUCE reads the font folders from fonts.conf itself, not through fontconfig: JUCE_FONT_PATH
    // replaces them with an empty folder; FONTCONFIG_FILE empties fontconfig's view as well.
    std::vector<std::string> environment;
    // The child must not write the parent's test report or pick up a shard or filter of the
    // parent's run; the variables set below replace any of the parent's.
    const auto replaced = [](const std::string& entry)
    {
        // Each entry is compared as a prefix of "NAME=value". "GTEST_" has no equals sign, so it
        // covers the whole family of variables.
        for (const auto* prefix : {"GTEST_", "JUCE_FONT_PATH=", "FONTCONFIG_FILE=", widthsOutputVariable})
            if (entry.rfind(prefix, 0) == 0)
                return true;
        return false;
    };
    // The parent's entries are left out instead of being overridden later, because with two
    // entries of one name the child could read the earlier one.
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (!replaced(*entry))
            environment.emplace_back(*entry);
    environment.push_back("JUCE_FONT_PATH=" + (directory / "empty").string());
    environment.push_back("FONTCONFIG_FILE=" + config.string());
    environment.push_back(std::string(widthsOutputVariable) + "=" + output.string());
    std::vector<char*> envp;
    // The pointers are taken once the list is complete; adding another string could move the
    // earlier ones and leave these pointers dangling.
    for (auto& entry : environment)
        envp.push_back(entry.data());
    // The environment array has no length of its own and must end with a null pointer, as argv
    // does below.
    envp.push_back(nullptr);

    // On Linux this path leads to the running executable, whatever directory the test was started
    // from. The strings are not const because argv takes pointers to mutable characters.
    std::string program = "/proc/self/exe";
    std::string filter = "--gtest_filter=FontsHiddenTest.ChildMeasuresWithNoMachineFonts";
    char* argv[] = {program.data(), filter.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, program.c_str(), nullptr, nullptr, argv, envp.data()), 0);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A failed assertion in the child makes it exit with a non-zero status, which ends the test
    // here.
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "child status " << status;

    // A child that skipped its test also exits with 0 but writes no file. The text read here is
    // then empty and the comparison below fails.
    std::ifstream in(output);
    const std::string there{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // The widths are already in memory, so the directory can go before the comparison and a
    // mismatch leaves no files behind.
    std::filesystem::remove_all(directory);
    EXPECT_EQ(there, here);
}

} // namespace
} // namespace kvex::sevo::ui
