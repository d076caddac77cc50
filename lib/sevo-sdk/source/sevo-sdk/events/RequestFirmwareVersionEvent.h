/*
 * Firmware version query with no fields of its own; the type id is the whole request.
 */
#pragma once

#include "sevo-sdk/events/QueryEvent.h"

namespace kvex::sevo::events
{

/// Asks for the firmware version.
class RequestFirmwareVersionEvent : public QueryEvent
{
public:
    using Parent = QueryEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        // Takes one id on the first call and returns the same one afterwards.
        static const std::uint32_t id = assignTypeId<RequestFirmwareVersionEvent>();
        return id;
    }

    RequestFirmwareVersionEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
