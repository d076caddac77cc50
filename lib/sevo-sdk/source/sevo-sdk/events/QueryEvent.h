#pragma once

#include "sevo-sdk/events/EventBase.h"

namespace kvex::sevo::events
{

/// Requests to the amplifier and its answers.
class QueryEvent : public EventBase
{
public:
    using Parent = EventBase;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<QueryEvent>();
        return id;
    }

protected:
    QueryEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
