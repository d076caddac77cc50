#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A label whose font grows with its height: the reference font belongs to the reference area,
// and the label scales it by the ratio of its own height to that area's (a knob's caption).
class ScaleableLabel : public juce::Label
{
public:
    ScaleableLabel();

    void setFontAndArea(const juce::Font& newFont, juce::Rectangle<int> area);
    // The font at the reference area's height; the shown font is it scaled to the label's height.
    const juce::Font& getReferenceFont() const { return referenceFont; }

    void resized() override;

private:
    juce::Font referenceFont;
    juce::Rectangle<int> referenceArea;
};

} // namespace kvex::sevo::ui
