/*
 * Forms a level 1 branch of the event hierarchy, so that one isA<ModelEvent> test covers the
 * classes derived from it.
 */
#pragma once

#include "sevo-sdk/events/EventBase.h"

namespace kvex::sevo::events
{

/// Operations on the device model alone.
class ModelEvent : public EventBase
{
public:
    using Parent = EventBase;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<ModelEvent>();
        return id;
    }

protected:
    // Protected, so only derived events can be constructed.
    ModelEvent() { eventTypeId = typeId(); }
};

} // namespace kvex::sevo::events
