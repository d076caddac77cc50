/*
 * Carries a target slot and a name but no preset document, unlike SavePresetAsEvent; a rename of
 * the current slot is sent this way too.
 */
#pragma once

#include "sevo-sdk/events/SlotIndexEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// Stores the current preset into a slot under a name.
class SaveCurrentPresetToEvent : public SlotIndexEvent
{
public:
    using Parent = SlotIndexEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<SaveCurrentPresetToEvent>();
        return id;
    }

    SaveCurrentPresetToEvent(AmpIndex newSlotIndex, std::string newPresetName)
        : SlotIndexEvent(newSlotIndex)
        , presetName(std::move(newPresetName))
    {
        // Runs after the SlotIndexEvent constructor, whose id it replaces.
        eventTypeId = typeId();
    }

    std::string presetName;
};

} // namespace kvex::sevo::events
