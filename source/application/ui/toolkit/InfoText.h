#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// Gives the component the help entry the help panel shows while the pointer is over it.
inline void setInfoText(juce::Component& component, const juce::String& title, const juce::String& message)
{
    component.getProperties().set("infoTitle", title);
    component.getProperties().set("infoMessage", message);
}

} // namespace kvex::sevo::ui
