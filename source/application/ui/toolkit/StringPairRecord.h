#pragma once

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace kvex::sevo::ui
{

// A confirmation request that a screen hands to the root view: a heading, a formatted message and
// the caption of the confirm button.
struct StringPairRecord
{
    std::string heading;
    juce::AttributedString message;
    std::string confirmText;
};

} // namespace kvex::sevo::ui
