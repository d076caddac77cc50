#pragma once

#include "sevo-sdk/events/EventBase.h"

#include <memory>
#include <utility>
#include <vector>

namespace kvex::sevo::events
{

/// Several events handled as one unit, in order: the answers to one amplifier command.
class CompoundEvents : public EventBase
{
public:
    using Parent = EventBase;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<CompoundEvents>();
        return id;
    }

    explicit CompoundEvents(std::vector<std::unique_ptr<EventBase>> newEvents)
        : events(std::move(newEvents))
    {
        eventTypeId = typeId();
    }

    std::vector<std::unique_ptr<EventBase>> events;
};

} // namespace kvex::sevo::events
