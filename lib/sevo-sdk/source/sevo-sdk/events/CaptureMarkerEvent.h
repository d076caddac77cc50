#pragma once

#include "sevo-sdk/events/ModelEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// Keeps the current state as a marker before a tentative change.
class CaptureMarkerEvent : public ModelEvent
{
public:
    using Parent = ModelEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<CaptureMarkerEvent>();
        return id;
    }

    explicit CaptureMarkerEvent(std::string newCaption)
        : caption(std::move(newCaption))
    {
        eventTypeId = typeId();
    }

    std::string caption;
};

} // namespace kvex::sevo::events
