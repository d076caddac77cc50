#pragma once

#include "sevo-sdk/events/CommandEvent.h"

#include <cstdint>

namespace kvex::sevo::events
{

/// The amplifier refused a message; kind is its error type 1 to 5, else 0.
class UnsupportedEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<UnsupportedEvent>();
        return id;
    }

    explicit UnsupportedEvent(std::int32_t newKind)
        : kind(newKind)
    {
        eventTypeId = typeId();
    }

    std::int32_t kind;
};

} // namespace kvex::sevo::events
