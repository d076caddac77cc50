#pragma once

#include "sevo-sdk/events/EventBase.h"

namespace kvex::sevo::events
{

/// Commands for the amplifier and the status reports that mirror them.
class CommandEvent : public EventBase
{
public:
    using Parent = EventBase;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<CommandEvent>();
        return id;
    }

protected:
    CommandEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
