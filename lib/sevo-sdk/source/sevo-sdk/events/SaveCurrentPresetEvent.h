#pragma once

#include "sevo-sdk/events/SlotIndexEvent.h"

namespace kvex::sevo::events
{

/// Saves the current preset in place (slotIndex is the current slot).
class SaveCurrentPresetEvent : public SlotIndexEvent
{
public:
    using Parent = SlotIndexEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<SaveCurrentPresetEvent>();
        return id;
    }

    explicit SaveCurrentPresetEvent(AmpIndex newSlotIndex)
        : SlotIndexEvent(newSlotIndex)
    {
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
