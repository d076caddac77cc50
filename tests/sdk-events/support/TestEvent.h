#pragma once

#include "sevo-sdk/events/CommandEvent.h"

#include <atomic>
#include <memory>

namespace testsupport
{

/// A command event that counts its destructions, so a test can tell handled events from events
/// destroyed unhandled.
class TestEvent : public kvex::sevo::events::CommandEvent
{
public:
    using Parent = kvex::sevo::events::CommandEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = kvex::sevo::events::assignTypeId<TestEvent>();
        return id;
    }

    TestEvent(int number, std::shared_ptr<std::atomic<int>> destroyed)
        : number(number)
        , destroyed(std::move(destroyed))
    {
        eventTypeId = typeId();
    }
    ~TestEvent() override
    {
        if (destroyed)
        {
            ++*destroyed;
        }
    }

    int number;
    std::shared_ptr<std::atomic<int>> destroyed;
};

} // namespace testsupport
