/*
 * Carries no data: the type id is the whole message, and it also satisfies isA<CommandEvent>.
 */
#pragma once

#include "sevo-sdk/events/CommandEvent.h"

namespace kvex::sevo::events
{

/// The amplifier is gone.
class DisconnectionEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<DisconnectionEvent>();
        return id;
    }

    // CommandEvent's constructor has already stored its own id; this replaces it.
    DisconnectionEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
