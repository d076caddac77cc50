/*
 * Checks how SevoLookAndFeel paints a text editor's outline and an alert box, by sampling pixels
 * of components painted into images. The editor sits in a window on the desktop, because its
 * outline depends on keyboard focus, which a component can take only while it is showing. The
 * alert is painted straight into an image without a window.
 */
#include "application/ui/toolkit/Palette.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{
namespace
{

using test::paintToImage;
using test::pixelIs;
using test::pumpUntil;

const juce::Colour unfocusedOutline{0xff0000ff};
const juce::Colour focusedOutline{0xffff0000};

// A text editor in a window on the virtual display, with outline colours that tell apart.
class TextEditorFocusTest : public ::testing::Test
{
protected:
    TextEditorFocusTest()
    {
        window.setLookAndFeel(&lookAndFeel);
        window.setBounds(100, 100, 200, 60);
        window.addAndMakeVisible(editor);
        editor.setBounds(10, 10, 120, 30);
        editor.setColour(juce::TextEditor::outlineColourId, unfocusedOutline);
        editor.setColour(juce::TextEditor::focusedOutlineColourId, focusedOutline);
        window.addToDesktop(0);
        window.setVisible(true);
    }

    ~TextEditorFocusTest() override
    {
        window.removeFromDesktop();
        window.setLookAndFeel(nullptr);
    }

    // Samples the middle of the top edge: the editor is 120 wide, so x 60 keeps clear of the
    // corners. Each call paints afresh and so reflects the present focus and read-only state.
    juce::Colour outline() { return paintToImage(editor).getPixelAt(60, 0); }

    // Declared first, so it is destroyed after the window and the editor.
    SevoLookAndFeel lookAndFeel;
    juce::Component window;
    juce::TextEditor editor;
};

TEST_F(TextEditorFocusTest, FocusedEditorShowsTheFocusedOutlineUnlessReadOnly)
{
    ASSERT_TRUE(pumpUntil([&] { return editor.isShowing() && window.getPeer() != nullptr; }));
    EXPECT_EQ(outline(), unfocusedOutline);

    editor.grabKeyboardFocus();
    ASSERT_TRUE(pumpUntil([&] { return editor.hasKeyboardFocus(true); }));
    EXPECT_EQ(outline(), focusedOutline);

    // Nothing else changes here, so the read-only flag alone must bring the unfocused outline
    // back.
    editor.setReadOnly(true);
    EXPECT_EQ(outline(), unfocusedOutline);
}

TEST(AlertWindowTest, AlertBoxIsDrawnWithTheHeaderBandOverTheBody)
{
    SevoLookAndFeel lookAndFeel;
    juce::AlertWindow alert{"", "", juce::MessageBoxIconType::NoIcon};
    alert.setLookAndFeel(&lookAndFeel);
    alert.setColour(juce::AlertWindow::backgroundColourId, juce::Colour{0xff101010});
    alert.getProperties().set("hasHeader", true);
    alert.setSize(240, 160);
    const auto image = paintToImage(alert);
    alert.setLookAndFeel(nullptr);

    EXPECT_TRUE(pixelIs(image, 0, 0, Palette::headerBackground));
    // The band must still cover y 30 and must have ended by y 100 of the 160 rows.
    EXPECT_TRUE(pixelIs(image, 120, 30, Palette::headerBackground));
    EXPECT_TRUE(pixelIs(image, 120, 100, juce::Colour{0xff101010}));
}

} // namespace
} // namespace kvex::sevo::ui
