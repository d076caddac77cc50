/*
 * Holds the slot number shared by commands on one slot; the protected constructor lets it exist
 * only as a base.
 */
#pragma once

#include "sevo-sdk/events/AmpIndex.h"
#include "sevo-sdk/events/CommandEvent.h"

namespace kvex::sevo::events
{

/// A command about one preset slot.
class SlotIndexEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<SlotIndexEvent>();
        return id;
    }

    AmpIndex slotIndex;

protected:
    explicit SlotIndexEvent(AmpIndex newSlotIndex)
        : slotIndex(newSlotIndex)
    {
        // Provisional: a derived constructor stores its own id afterwards.
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
