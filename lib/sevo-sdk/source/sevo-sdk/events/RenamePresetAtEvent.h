/*
 * Carries a slot and its new name; SevoDeviceBase::renamePresetAt posts it for other slots and
 * sends SaveCurrentPresetToEvent for the current one.
 */
#pragma once

#include "sevo-sdk/events/SlotIndexEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// Renames a slot that is not the current one.
class RenamePresetAtEvent : public SlotIndexEvent
{
public:
    using Parent = SlotIndexEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<RenamePresetAtEvent>();
        return id;
    }

    RenamePresetAtEvent(AmpIndex newSlotIndex, std::string newPresetName)
        : SlotIndexEvent(newSlotIndex)
        , presetName(std::move(newPresetName))
    {
        // Overwrites the id that the SlotIndexEvent constructor stored just before.
        eventTypeId = typeId();
    }

    std::string presetName;
};

} // namespace kvex::sevo::events
