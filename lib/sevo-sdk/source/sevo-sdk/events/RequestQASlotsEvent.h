/*
 * Query without fields: the type id alone says what is asked.
 */
#pragma once

#include "sevo-sdk/events/QueryEvent.h"

namespace kvex::sevo::events
{

/// Asks for the quick-access slots.
class RequestQASlotsEvent : public QueryEvent
{
public:
    using Parent = QueryEvent;
    // One level below QueryEvent in the event hierarchy, worked out at compile time.
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<RequestQASlotsEvent>();
        return id;
    }

    RequestQASlotsEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
