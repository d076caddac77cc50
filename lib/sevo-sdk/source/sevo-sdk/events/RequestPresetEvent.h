/*
 * Query that names one slot; SevoDeviceBase::requestPreset fills it after converting the index
 * with toEventSlot.
 */
#pragma once

#include "sevo-sdk/events/AmpIndex.h"
#include "sevo-sdk/events/QueryEvent.h"

namespace kvex::sevo::events
{

/// Asks for the preset of one slot.
class RequestPresetEvent : public QueryEvent
{
public:
    using Parent = QueryEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<RequestPresetEvent>();
        return id;
    }

    explicit RequestPresetEvent(AmpIndex newSlotIndex)
        : slotIndex(newSlotIndex)
    {
        eventTypeId = typeId();
    }

    // A model index of -1 arrives here with all bits set, which stands for no slot.
    AmpIndex slotIndex;
};

} // namespace kvex::sevo::events
