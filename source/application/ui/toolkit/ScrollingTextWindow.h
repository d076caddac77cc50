#pragma once

#include "application/ui/toolkit/LongTextLabel.h"
#include "application/ui/toolkit/SevoLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A top-level window showing a long text in a scrolling pane, optionally with "I Agree" (result 1)
// and "I Disagree" (result 0) buttons; the title bar's close button and Escape give 0, Return agrees
// unless "I Disagree" has the focus. The caller makes it visible and enters its modal state.
class ScrollingTextWindow : public juce::DocumentWindow
{
public:
    static constexpr int windowSize = 600;

    ScrollingTextWindow(int centreX, int centreY, const juce::String& title, const juce::String& text,
                        int textHeight, bool showButtons);
    ~ScrollingTextWindow() override;

    // The height the text label needs to show `text` whole at `width` pixels (as the label lays it
    // out), for the `textHeight` argument.
    static int measureTextHeight(const juce::String& text, int width);
    // The width the text label gets in a window of the default size.
    static int textWidth();

    void closeButtonPressed() override;
    bool keyPressed(const juce::KeyPress& key) override;

    juce::Label& getTitleLabel() { return titleLabel; }
    juce::Viewport& getViewport() { return viewport; }
    juce::Label& getTextLabel() { return textLabel; }
    juce::TextButton& getAgreeButton() { return agreeButton; }
    juce::TextButton& getDisagreeButton() { return disagreeButton; }

private:
    const bool withButtons;
    SevoLookAndFeel lookAndFeel;
    // Holds the parts (a window takes its children through a content component).
    juce::Component content;
    juce::Label titleLabel;
    juce::Viewport viewport;
    // The licence notices run to hundreds of kilobytes.
    LongTextLabel textLabel;
    juce::TextButton agreeButton{"I Agree"};
    juce::TextButton disagreeButton{"I Disagree"};
};

} // namespace kvex::sevo::ui
