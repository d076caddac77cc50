#pragma once

#include "sevo-sdk/events/CommandEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// Plays a preset document that is not stored in a slot.
class AuditionPresetEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<AuditionPresetEvent>();
        return id;
    }

    explicit AuditionPresetEvent(std::string newPresetJson)
        : presetJson(std::move(newPresetJson))
    {
        eventTypeId = typeId();
        isAudition = true;
    }

    std::string presetJson;
};

} // namespace kvex::sevo::events
