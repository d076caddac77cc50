#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The editor's look: the dark colour scheme, the program's component colours, and its own drawing
// of buttons, text fields, dialog boxes, popup menus and tooltips. Fonts asked for by name resolve
// to the embedded faces, and the default sans-serif face is the body face, so JUCE's own widgets
// draw with them too while this look is the default one.
class SevoLookAndFeel : public juce::LookAndFeel_V4
{
public:
    enum ColourIds
    {
        // A button that sets a colour under this id gets it as its outline; others get
        // Palette::buttonOutline.
        buttonOutlineColourId = 0x1104009,
    };

    SevoLookAndFeel();

    void drawButtonBackground(juce::Graphics& g, juce::Button& button, const juce::Colour& colour,
                              bool highlighted, bool down) override;
    void drawButtonText(juce::Graphics& g, juce::TextButton& button, bool highlighted, bool down) override;

    void fillTextEditorBackground(juce::Graphics& g, int width, int height,
                                  juce::TextEditor& editor) override;
    void drawTextEditorOutline(juce::Graphics& g, int width, int height, juce::TextEditor& editor) override;

    void drawAlertBox(juce::Graphics& g, juce::AlertWindow& alert, const juce::Rectangle<int>& textArea,
                      juce::TextLayout& textLayout) override;

    void drawPopupMenuBackground(juce::Graphics& g, int width, int height) override;
    juce::Font getPopupMenuFont() override;

    void drawTooltip(juce::Graphics& g, const juce::String& text, int width, int height) override;

    bool isProgressBarOpaque(juce::ProgressBar& bar) override;

    juce::Typeface::Ptr getTypefaceForFont(const juce::Font& font) override;

    // The dialog box of drawAlertBox for any window: a header band when its properties hold
    // "hasHeader" (rounded with "hasHeaderRounded"), the body below it, the text layout over all.
    static void drawDialogBox(juce::Graphics& g, juce::Component& window, juce::Colour background,
                              const juce::TextLayout& textLayout);

    // A component whose properties, or an ancestor's, hold this flag shows a ring around whichever of
    // its controls has the keyboard focus (a dialog sets it on itself), so a keyboard user sees
    // where Return, Tab and typed letters go.
    static const juce::Identifier focusIndicatorProperty;
    // Whether `component` has the keyboard focus inside a part that shows it.
    static bool showsFocusIndicator(const juce::Component& component);
    // The ring, drawn inside `area` with the control's own corner size.
    static void drawFocusIndicator(juce::Graphics& g, juce::Rectangle<float> area, float cornerSize);
};

} // namespace kvex::sevo::ui
