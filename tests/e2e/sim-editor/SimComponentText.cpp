/*
 * Turns a component into its text for the state dump by trying one dynamic cast after another; the
 * first type that fits decides, so the toolkit's button has to come before the plain juce::Button.
 */
#include "sim-editor/SimComponentText.h"

#include "application/ui/toolkit/AttributedLabel.h"
#include "application/ui/toolkit/DrawableButton.h"

namespace kvex::sevo::test
{

std::string shownText(juce::Component& component)
{
    if (const auto* label = dynamic_cast<juce::Label*>(&component))
        return label->getText().toStdString();
    if (const auto* editor = dynamic_cast<juce::TextEditor*>(&component))
        return editor->getText().toStdString();
    // The toolkit's drawable button paints its own text; its button text is only its name.
    if (const auto* drawable = dynamic_cast<ui::DrawableButton*>(&component))
        return drawable->getText().toStdString();
    if (const auto* button = dynamic_cast<juce::Button*>(&component))
        return button->getButtonText().toStdString();
    // The bare number, not the slider's own formatting: a suffix set on the slider does not
    // appear.
    if (const auto* slider = dynamic_cast<juce::Slider*>(&component))
        return juce::String(slider->getValue()).toStdString();
    if (const auto* attributed = dynamic_cast<const ui::AttributedLabel*>(&component))
        return attributed->getText().getText().toStdString();
    return {};
}

} // namespace kvex::sevo::test
