#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// The help texts the overview and the side panel share: the panel's own and its three areas'.
struct ChainPanelHelp
{
    static void setPanel(juce::Component& panel);
    static void setAreas(juce::Component& pre, juce::Component& amp, juce::Component& post);
};

} // namespace kvex::sevo::ui
