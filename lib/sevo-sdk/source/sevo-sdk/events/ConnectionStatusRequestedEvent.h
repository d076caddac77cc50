/*
 * Delivers one bool through the RequestValueEvent<bool> base and adds only a type id, which sets
 * it apart from other events built on that base.
 */
#pragma once

#include "sevo-sdk/events/RequestValueEvent.h"

namespace kvex::sevo::events
{

/// Whether the amplifier says it is connected.
class ConnectionStatusRequestedEvent : public RequestValueEvent<bool>
{
public:
    using Parent = RequestValueEvent<bool>;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<ConnectionStatusRequestedEvent>();
        return id;
    }

    explicit ConnectionStatusRequestedEvent(bool newValue)
        : RequestValueEvent<bool>(newValue)
    {
        // Stored last, after the base constructors have run.
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
