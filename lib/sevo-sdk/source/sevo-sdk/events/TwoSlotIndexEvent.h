/*
 * Holds the two slot numbers of a command that involves a pair of slots; the protected constructor
 * allows it only as a base.
 */
#pragma once

#include "sevo-sdk/events/AmpIndex.h"
#include "sevo-sdk/events/CommandEvent.h"

namespace kvex::sevo::events
{

/// A command about two preset slots.
class TwoSlotIndexEvent : public CommandEvent
{
public:
    using Parent = CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<TwoSlotIndexEvent>();
        return id;
    }

    AmpIndex firstIndex;
    AmpIndex secondIndex;

protected:
    TwoSlotIndexEvent(AmpIndex newFirstIndex, AmpIndex newSecondIndex)
        : firstIndex(newFirstIndex)
        , secondIndex(newSecondIndex)
    {
        // Stands only until the derived constructor stores its own id, as SwapPresetEvent does.
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
