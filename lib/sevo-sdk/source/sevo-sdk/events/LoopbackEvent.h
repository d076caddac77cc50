/*
 * Wraps one string in an event on the CommandEvent branch, so isA<CommandEvent> holds for it as
 * well.
 */
#pragma once

#include "sevo-sdk/events/CommandEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// A loopback test message; nothing consumes it.
class LoopbackEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<LoopbackEvent>();
        return id;
    }

    // The explicit keyword keeps a plain string from turning into an event unasked.
    explicit LoopbackEvent(std::string newData)
        : data(std::move(newData))
    {
        eventTypeId = typeId();
    }

    std::string data;
};

} // namespace kvex::sevo::events
