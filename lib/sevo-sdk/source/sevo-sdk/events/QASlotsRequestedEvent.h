/*
 * Carries a list of quick-access slots as a query event, taking over the vector it is given.
 */
#pragma once

#include "sevo-sdk/events/AmpIndex.h"
#include "sevo-sdk/events/QueryEvent.h"

#include <utility>
#include <vector>

namespace kvex::sevo::events
{

/// The quick-access slots.
class QASlotsRequestedEvent : public QueryEvent
{
public:
    using Parent = QueryEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<QASlotsRequestedEvent>();
        return id;
    }

    explicit QASlotsRequestedEvent(std::vector<AmpIndex> newSlots)
        : slots(std::move(newSlots))
    {
        // The QueryEvent constructor has already stored its own id here; this assignment replaces
        // it with the derived one.
        eventTypeId = typeId();
    }

    std::vector<AmpIndex> slots;
};

} // namespace kvex::sevo::events
