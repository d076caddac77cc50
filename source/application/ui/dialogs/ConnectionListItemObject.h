#pragma once

#include "application/support/ObservableProperty.h"

#include "sevo-sdk/model/DeviceInfo.h"

#include <juce_graphics/juce_graphics.h>

namespace kvex::sevo::ui
{

// One attached amplifier of the device chooser, shared by its model and the row showing it.
class ConnectionListItemObject
{
public:
    ConnectionListItemObject(interface::DeviceInfo info, juce::Image image)
        : device(std::move(info))
        , picture(std::move(image))
    {
    }

    ConnectionListItemObject(const ConnectionListItemObject&) = delete;
    ConnectionListItemObject& operator=(const ConnectionListItemObject&) = delete;

    ObservableProperty<interface::DeviceInfo> device;
    ObservableProperty<juce::Image> picture;
};

} // namespace kvex::sevo::ui
