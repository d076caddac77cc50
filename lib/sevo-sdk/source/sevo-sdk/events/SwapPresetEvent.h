/*
 * Adds only a type of its own to TwoSlotIndexEvent, which holds both slots.
 */
#pragma once

#include "sevo-sdk/events/TwoSlotIndexEvent.h"

namespace kvex::sevo::events
{

/// Swaps the presets at the two slots.
class SwapPresetEvent : public TwoSlotIndexEvent
{
public:
    using Parent = TwoSlotIndexEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<SwapPresetEvent>();
        return id;
    }

    SwapPresetEvent(AmpIndex newFirstIndex, AmpIndex newSecondIndex)
        : TwoSlotIndexEvent(newFirstIndex, newSecondIndex)
    {
        // Without this line the swap would keep the id that the TwoSlotIndexEvent constructor has
        // just stored.
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
