/*
 * Model event without data: SevoDeviceBase::undo posts it to the model's queue if supportsUndo is
 * true.
 */
#pragma once

#include "sevo-sdk/events/ModelEvent.h"

namespace kvex::sevo::events
{

/// Steps back in the undo history.
class UndoEvent : public ModelEvent
{
public:
    using Parent = ModelEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<UndoEvent>();
        return id;
    }

    // Set after the base constructors, so it stands.
    UndoEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
