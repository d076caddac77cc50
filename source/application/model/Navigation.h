#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/Signal.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace kvex::sevo::ui
{

// Which main view is shown, and the arrow keys the navigation bar hands to the preset panel.
class Navigation
{
public:
    enum class View : std::int32_t
    {
        Overview = 0,
        Detail = 1,
        Settings = 2,
    };

    ObservableProperty<View> view{View::Overview};
    Signal<const juce::KeyPress&> keyPressed;
};

} // namespace kvex::sevo::ui
