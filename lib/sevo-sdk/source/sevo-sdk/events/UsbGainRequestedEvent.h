/*
 * Gives the float form of RequestValueEvent a type of its own; the gain sits in the inherited
 * value field.
 */
#pragma once

#include "sevo-sdk/events/RequestValueEvent.h"

namespace kvex::sevo::events
{

/// The USB gain in dB.
class UsbGainRequestedEvent : public RequestValueEvent<float>
{
public:
    using Parent = RequestValueEvent<float>;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<UsbGainRequestedEvent>();
        return id;
    }

    explicit UsbGainRequestedEvent(float newValue)
        : RequestValueEvent<float>(newValue)
    {
        // Comes after the assignments in QueryEvent and RequestValueEvent, so this id stands.
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
