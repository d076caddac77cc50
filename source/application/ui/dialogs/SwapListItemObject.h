#pragma once

#include "application/support/ObservableProperty.h"

#include <juce_graphics/juce_graphics.h>

#include <string>

namespace kvex::sevo::ui
{

// One row of the amplifier and effect chooser, shared by its model and the row showing it.
class SwapListItemObject
{
public:
    SwapListItemObject(std::string displayName, juce::Image image)
        : name(std::move(displayName))
        , picture(std::move(image))
    {
    }

    SwapListItemObject(const SwapListItemObject&) = delete;
    SwapListItemObject& operator=(const SwapListItemObject&) = delete;

    ObservableProperty<std::string> name;
    ObservableProperty<juce::Image> picture;
};

} // namespace kvex::sevo::ui
