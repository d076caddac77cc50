#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <string>

namespace kvex::sevo::ui
{

// One candidate model of the amplifier and effect chooser, in display order.
struct SwapOption
{
    std::string displayName;
    // May be null: the row then shows the empty-pedal picture.
    juce::Image picture;
    // Puts this model into the preset.
    std::function<void()> apply;
    // Copied from the unit's entry; the chooser does not read it.
    bool unitFlag = false;
    bool isCurrent = false;
};

} // namespace kvex::sevo::ui
