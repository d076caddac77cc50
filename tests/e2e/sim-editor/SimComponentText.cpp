#include "sim-editor/SimComponentText.h"

namespace kvex::sevo::test
{

std::string shownText(juce::Component& component)
{
    if (const auto* label = dynamic_cast<juce::Label*>(&component))
        return label->getText().toStdString();
    if (const auto* editor = dynamic_cast<juce::TextEditor*>(&component))
        return editor->getText().toStdString();
    if (const auto* button = dynamic_cast<juce::Button*>(&component))
        return button->getButtonText().toStdString();
    if (const auto* slider = dynamic_cast<juce::Slider*>(&component))
        return juce::String(slider->getValue()).toStdString();
    return {};
}

} // namespace kvex::sevo::test
