#pragma once

#include "events/SlotIndexEvent.h"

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

    CurrentLoadedPresetBypassEvent(AmpIndex slotIndex, std::vector<bool> bypassStates)
        : SlotIndexEvent(slotIndex)
        , bypassStates(std::move(bypassStates))
    {
        eventTypeId = typeId();
    }

    std::vector<bool> bypassStates;
};

} // namespace kvex::sevo::events
