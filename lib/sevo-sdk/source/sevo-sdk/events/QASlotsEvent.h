/*
 * Carries the new quick-access slot list to the amplifier as one command;
 * SevoDeviceBase::setQASlots builds the list and posts the event.
 */
#pragma once

#include "sevo-sdk/events/AmpIndex.h"
#include "sevo-sdk/events/CommandEvent.h"

#include <utility>
#include <vector>

namespace kvex::sevo::events
{

/// Sets the footswitch quick-access slots.
class QASlotsEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<QASlotsEvent>();
        return id;
    }

    explicit QASlotsEvent(std::vector<AmpIndex> newSlots)
        : slots(std::move(newSlots))
    {
        // Base constructors run first, so this later assignment leaves the id of QASlotsEvent in
        // eventTypeId.
        eventTypeId = typeId();
    }

    std::vector<AmpIndex> slots;
};

} // namespace kvex::sevo::events
