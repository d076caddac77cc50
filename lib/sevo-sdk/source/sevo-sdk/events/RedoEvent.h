/*
 * Model event without data: SevoDeviceBase::redo posts it to the model's queue if supportsUndo is
 * true.
 */
#pragma once

#include "sevo-sdk/events/ModelEvent.h"

namespace kvex::sevo::events
{

/// Steps forward in the undo history.
class RedoEvent : public ModelEvent
{
public:
    using Parent = ModelEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        // Assigned once, on the first call.
        static const std::uint32_t id = assignTypeId<RedoEvent>();
        return id;
    }

    RedoEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
