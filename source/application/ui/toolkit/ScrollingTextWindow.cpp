#include "application/ui/toolkit/ScrollingTextWindow.h"

#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr int paneX = 14;
constexpr int paneY = 60;
constexpr int paneBottomWithButtons = 136;
constexpr int paneBottomWithoutButtons = 76;
constexpr int buttonWidth = 135;
constexpr int buttonHeight = 44;

juce::Font textFont()
{
    return juce::Label().getFont();
}
} // namespace

ScrollingTextWindow::ScrollingTextWindow(int centreX, int centreY, const juce::String& title,
                                         const juce::String& text, int textHeight, bool showButtons)
    : juce::DocumentWindow({}, Palette::panelBackground, juce::DocumentWindow::closeButton, true)
    , withButtons(showButtons)
{
    setLookAndFeel(&lookAndFeel);
    setUsingNativeTitleBar(true);
    setSize(windowSize, windowSize);
    content.setSize(getWidth(), getHeight());
    setContentNonOwned(&content, false);
    setCentrePosition(centreX, centreY);

    const auto titleFont = headingFont(20.0f);
    titleLabel.setFont(titleFont);
    titleLabel.setText(title, juce::dontSendNotification);
    titleLabel.setBounds(14, 24, getWidth() - 28, static_cast<int>(std::ceil(titleFont.getHeight())));
    content.addAndMakeVisible(titleLabel);

    // With buttons the window hands its focus to "I Agree" and Tab goes between the two; the pane
    // takes none, so the focus always sits on a button that shows it, and a click in the text leaves
    // it there. The pane scrolls by the keys that reach the window.
    setWantsKeyboardFocus(!showButtons);
    // The look-and-feel rings the focused button, so the user sees where Return goes.
    getProperties().set(SevoLookAndFeel::focusIndicatorProperty, true);
    viewport.setWantsKeyboardFocus(false);
    agreeButton.setExplicitFocusOrder(1);
    disagreeButton.setExplicitFocusOrder(2);

    const int paneBottom = showButtons ? paneBottomWithButtons : paneBottomWithoutButtons;
    viewport.setBounds(paneX, paneY, getWidth() - 2 * paneX, getHeight() - paneBottom);
    viewport.setScrollBarsShown(true, false);
    content.addAndMakeVisible(viewport);

    textLabel.setColour(juce::Label::backgroundColourId, Palette::selectionBackground);
    textLabel.setJustificationType(juce::Justification::bottomLeft);
    textLabel.setText(text, juce::dontSendNotification);
    textLabel.setSize(viewport.getWidth() - viewport.getScrollBarThickness(), textHeight);
    viewport.setViewedComponent(&textLabel, false);

    if (showButtons)
    {
        agreeButton.setSize(buttonWidth, buttonHeight);
        agreeButton.setCentrePosition(2 * getWidth() / 3, getHeight() - 38);
        agreeButton.setColour(juce::TextButton::buttonColourId, Palette::accentGreen);
        agreeButton.setColour(juce::TextButton::textColourOnId, Palette::panelText);
        agreeButton.onClick = [this]
        {
            exitModalState(1);
        };
        content.addAndMakeVisible(agreeButton);

        disagreeButton.setSize(buttonWidth, buttonHeight);
        disagreeButton.setCentrePosition(getWidth() / 3, getHeight() - 38);
        disagreeButton.onClick = [this]
        {
            exitModalState(0);
        };
        content.addAndMakeVisible(disagreeButton);
    }
}

ScrollingTextWindow::~ScrollingTextWindow()
{
    // The parts still refer to the look-and-feel member: detach it first.
    setLookAndFeel(nullptr);
}

int ScrollingTextWindow::textWidth()
{
    juce::Viewport probe;
    return windowSize - 2 * paneX - probe.getScrollBarThickness();
}

int ScrollingTextWindow::measureTextHeight(const juce::String& text, int width)
{
    // The label draws fitted text inside its border with as many lines as its height holds; lay it
    // out the same way with room for every line and measure.
    const juce::Label reference;
    const auto font = textFont();
    const auto border = reference.getBorderSize();
    const int innerWidth = width - border.getLeftAndRight();
    juce::GlyphArrangement glyphs;
    glyphs.addFittedText(font, text, 0.0f, 0.0f, static_cast<float>(innerWidth), 1.0e7f,
                         juce::Justification::topLeft, std::numeric_limits<int>::max() / 2, 1.0f);
    const auto bounds = glyphs.getBoundingBox(0, -1, true);
    // One spare line: the label fits its line count to whole font heights.
    return static_cast<int>(std::ceil(bounds.getBottom() + font.getHeight())) + border.getTopAndBottom();
}

void ScrollingTextWindow::closeButtonPressed()
{
    exitModalState(0);
}

bool ScrollingTextWindow::keyPressed(const juce::KeyPress& key)
{
    // Keys the focused control leaves reach the window: a focused button takes Return itself, so
    // Return here agrees unless "I Disagree" holds the focus. Acting on the key press (not on its
    // release, as button shortcuts do) keeps one key from answering twice.
    if (key.isKeyCode(juce::KeyPress::escapeKey))
    {
        exitModalState(0);
        return true;
    }
    if (key.isKeyCode(juce::KeyPress::returnKey) && withButtons)
    {
        exitModalState(1);
        return true;
    }
    if (viewport.keyPressed(key))
        return true;
    return juce::DocumentWindow::keyPressed(key);
}

} // namespace kvex::sevo::ui
