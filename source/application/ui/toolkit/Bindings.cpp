/*
 * Keeps a juce::Label in step with an observable value. Each binding sets the label from the
 * current value, then connects a slot that repeats this for later values, and hands the connection
 * back to the caller.
 */
#include "application/ui/toolkit/Bindings.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

namespace
{

// The size is passed along, so the UTF-8 text is measured by the std::string and not by a search
// for its end.
void setLabelText(juce::Label& label, const std::string& text)
{
    label.setText(juce::String::fromUTF8(text.c_str(), static_cast<int>(text.size())),
                  juce::dontSendNotification);
}

} // namespace

std::vector<SignalConnection> bindLabelText(ObservableProperty<std::string>& source, juce::Label& label)
{
    setLabelText(label, source.value);
    // The slot holds a SafePointer, which turns null when the label is deleted, so it can outlive
    // the label.
    return {source.connect(
        [safeLabel = juce::Component::SafePointer<juce::Label>(&label)](const std::string& text)
        {
            if (safeLabel != nullptr)
                setLabelText(*safeLabel, text);
        })};
}

std::vector<SignalConnection> bindLabelTextColour(ObservableProperty<juce::Colour>& source,
                                                  juce::Label& label)
{
    label.setColour(juce::Label::textColourId, source.value);
    return {source.connect(
        [safeLabel = juce::Component::SafePointer<juce::Label>(&label)](const juce::Colour& colour)
        {
            if (safeLabel != nullptr)
                safeLabel->setColour(juce::Label::textColourId, colour);
        })};
}

} // namespace kvex::sevo::ui
