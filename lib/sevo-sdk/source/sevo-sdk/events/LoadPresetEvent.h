/*
 * Carries just a slot index; its type id makes CommandAnsweredEvent::concerns return true, so it
 * counts among the commands handed back with their answers.
 */
#pragma once

#include "sevo-sdk/events/SlotIndexEvent.h"

namespace kvex::sevo::events
{

/// Makes a slot the current preset.
class LoadPresetEvent : public SlotIndexEvent
{
public:
    using Parent = SlotIndexEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<LoadPresetEvent>();
        return id;
    }

    explicit LoadPresetEvent(AmpIndex newSlotIndex)
        : SlotIndexEvent(newSlotIndex)
    {
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
