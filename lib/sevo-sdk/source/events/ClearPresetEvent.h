/*
 * Carries the request to empty one slot: the slot index sits in the base, the load flag here.
 */
#pragma once

#include "events/SlotIndexEvent.h"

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

    ClearPresetEvent(AmpIndex slotIndex, bool isLoadPreset)
        : SlotIndexEvent(slotIndex)
        , isLoadPreset(isLoadPreset)
    {
        // Set after the base constructor has run, so this class's id is the one that stays.
        eventTypeId = typeId();
    }

    bool isLoadPreset;
};

} // namespace kvex::sevo::events
