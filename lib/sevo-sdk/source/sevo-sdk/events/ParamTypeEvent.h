#pragma once

#include "sevo-sdk/events/ParamEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// A parameter value of type T (int32_t, float, bool or std::string). Each instance is a class
/// of its own with its own type id.
template <class T>
class ParamTypeEvent : public ParamEvent
{
public:
    using Parent = ParamEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<ParamTypeEvent<T>>();
        return id;
    }

    ParamTypeEvent(bool newIsDeviceReport, std::string newNodeId, std::string newParameterId, T newValue)
        : ParamEvent(newIsDeviceReport, std::move(newNodeId), std::move(newParameterId))
        , value(std::move(newValue))
    {
        eventTypeId = typeId();
    }

    T value;
};

} // namespace kvex::sevo::events
