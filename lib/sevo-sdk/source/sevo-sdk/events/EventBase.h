#pragma once

#include "sevo-sdk/events/EventTypeIds.h"

#include <cstdint>

namespace kvex::sevo::events
{

/// Root of every event. Events are told apart by eventTypeId, never by run-time type
/// information: each constructor level stores its own class's id, so the finished object holds
/// the most-derived class's id. An event has exactly one owner at a time.
class EventBase
{
public:
    using Parent = void;
    static constexpr std::uint32_t level = 0;
    static constexpr std::uint32_t typeId() { return 0; }

    virtual ~EventBase() = default;

    EventBase(const EventBase&) = delete;
    EventBase& operator=(const EventBase&) = delete;

    bool isPresetEditedStatus = false;
    bool isAudition = false;
    bool isUnsolicited = false;
    std::uint32_t eventTypeId = 0;

protected:
    EventBase() = default;
};

/// The id of Self: its own level's next number above its parent's complete id. Called once per
/// class from the class's typeId.
template <class Self>
std::uint32_t assignTypeId()
{
    static_assert(Self::level >= 1 && Self::level <= EventTypeIds::maxLevel, "event level out of range");
    const std::uint32_t own = EventTypeIds::nextLevelId(Self::level);
    const std::uint32_t parent = Self::Parent::typeId();
    return (own << (EventTypeIds::levelBits * (Self::level - 1))) | parent;
}

/// Mask of the id bits that a class of the given level and its ancestors occupy.
constexpr std::uint32_t levelMask(std::uint32_t level)
{
    return level >= EventTypeIds::maxLevel ? 0xffffffffu : (1u << (EventTypeIds::levelBits * level)) - 1u;
}

/// True when the event is a T or derives from T: one masked compare.
template <class T>
bool isA(const EventBase& event)
{
    return (event.eventTypeId & levelMask(T::level)) == T::typeId();
}

template <class T>
bool isA(const EventBase* event)
{
    return event != nullptr && isA<T>(*event);
}

} // namespace kvex::sevo::events
