/*
 * Carries a slot index, handed to the SlotIndexEvent base, together with a load flag, under a type
 * id that lets isA tell it from its sibling slot events.
 */
#pragma once

#include "sevo-sdk/events/SlotIndexEvent.h"

namespace kvex::sevo::events
{

/// Replaces a slot by the empty preset.
class ClearPresetEvent : public SlotIndexEvent
{
public:
    using Parent = SlotIndexEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<ClearPresetEvent>();
        return id;
    }

    ClearPresetEvent(AmpIndex newSlotIndex, bool newIsLoadPreset)
        : SlotIndexEvent(newSlotIndex)
        , isLoadPreset(newIsLoadPreset)
    {
        // Runs after the base constructor, so this is the id that stays.
        eventTypeId = typeId();
    }

    bool isLoadPreset;
};

} // namespace kvex::sevo::events
