#pragma once

#include "sevo-sdk/events/CommandEvent.h"

#include <cstdint>

namespace kvex::sevo::events
{

/// A modal phase of the amplifier; context is a ModalContext number 0 to 11.
class ModalStatusEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<ModalStatusEvent>();
        return id;
    }

    ModalStatusEvent(bool newActive, std::int32_t newContext)
        : active(newActive)
        , context(newContext)
    {
        eventTypeId = typeId();
    }

    bool active;
    std::int32_t context;
};

} // namespace kvex::sevo::events
