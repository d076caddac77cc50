/*
 * Query without data, so its type id alone tells the receiver what is asked.
 */
#pragma once

#include "sevo-sdk/events/QueryEvent.h"

namespace kvex::sevo::events
{

/// Asks for the current preset.
class RequestCurrentPresetEvent : public QueryEvent
{
public:
    using Parent = QueryEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<RequestCurrentPresetEvent>();
        return id;
    }

    // QueryEvent() has set its own id by now; this one replaces it.
    RequestCurrentPresetEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
