#pragma once

#include "sevo-sdk/events/QueryEvent.h"

#include <utility>

namespace kvex::sevo::events
{

/// Base of the amplifier's answers that carry one value of type T (std::string, float or bool).
template <class T>
class RequestValueEvent : public QueryEvent
{
public:
    using Parent = QueryEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<RequestValueEvent<T>>();
        return id;
    }

    T value;

protected:
    explicit RequestValueEvent(T newValue)
        : value(std::move(newValue))
    {
        eventTypeId = typeId();
    }
};

} // namespace kvex::sevo::events
