/*
 * Model event without data, posted by SevoDeviceBase::restoreMarker if supportsUndo is true;
 * otherwise that call does nothing.
 */
#pragma once

#include "sevo-sdk/events/ModelEvent.h"

namespace kvex::sevo::events
{

/// Returns to the marked state.
class RestoreMarkerEvent : public ModelEvent
{
public:
    using Parent = ModelEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        // Runs once, whichever caller comes first.
        static const std::uint32_t id = assignTypeId<RestoreMarkerEvent>();
        return id;
    }

    RestoreMarkerEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
