#pragma once

#include "sevo-sdk/events/CommandEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// Sends a whole chain to the amplifier as its current preset (undo, redo, marker restore).
class CurrentPresetSetEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<CurrentPresetSetEvent>();
        return id;
    }

    explicit CurrentPresetSetEvent(std::string newPresetJson)
        : presetJson(std::move(newPresetJson))
    {
        eventTypeId = typeId();
    }

    std::string presetJson;
};

} // namespace kvex::sevo::events
