#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A block of rich text: an attributed string drawn into 90 % of the width, centred when the
// string's justification centres it.
class AttributedLabel : public juce::Component
{
public:
    void setText(juce::AttributedString newText);
    const juce::AttributedString& getText() const { return text; }

    void enablementChanged() override;
    void paint(juce::Graphics& g) override;
    void resized() override;

private:
    juce::AttributedString text;
};

} // namespace kvex::sevo::ui
