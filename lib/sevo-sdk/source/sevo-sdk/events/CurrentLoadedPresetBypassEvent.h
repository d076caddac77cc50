#pragma once

#include "sevo-sdk/events/SlotIndexEvent.h"

#include <utility>
#include <vector>

namespace kvex::sevo::events
{

/// The amplifier loaded a slot with these bypass states, in the order it gives them.
class CurrentLoadedPresetBypassEvent : public SlotIndexEvent
{
public:
    using Parent = SlotIndexEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<CurrentLoadedPresetBypassEvent>();
        return id;
    }

    CurrentLoadedPresetBypassEvent(AmpIndex newSlotIndex, std::vector<bool> newBypassStates)
        : SlotIndexEvent(newSlotIndex)
        , bypassStates(std::move(newBypassStates))
    {
        eventTypeId = typeId();
    }

    std::vector<bool> bypassStates;
};

} // namespace kvex::sevo::events
