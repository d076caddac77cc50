/*
 * Carries no data; a receiver has only the type id to act on.
 */
#pragma once

#include "sevo-sdk/events/CommandEvent.h"

namespace kvex::sevo::events
{

/// Leaves auditioning.
class ExitAuditioningEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        // Initialised once: later calls return the stored id without drawing another level number.
        static const std::uint32_t id = assignTypeId<ExitAuditioningEvent>();
        return id;
    }

    ExitAuditioningEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
