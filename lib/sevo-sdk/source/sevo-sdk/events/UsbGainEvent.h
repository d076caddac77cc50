/*
 * Carries the wanted USB gain to the amplifier; SevoDeviceBase::setUsbGain narrows its double to
 * the float held here.
 */
#pragma once

#include "sevo-sdk/events/CommandEvent.h"

namespace kvex::sevo::events
{

/// Sets the USB gain in dB.
class UsbGainEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<UsbGainEvent>();
        return id;
    }

    // Explicit, so a bare number does not turn into a gain command.
    explicit UsbGainEvent(float newGainDb)
        : gainDb(newGainDb)
    {
        eventTypeId = typeId();
    }

    float gainDb;
};

} // namespace kvex::sevo::events
