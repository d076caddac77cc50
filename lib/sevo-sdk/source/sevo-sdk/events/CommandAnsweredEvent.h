#pragma once

#include "sevo-sdk/events/CurrentPresetSetEvent.h"
#include "sevo-sdk/events/EventBase.h"
#include "sevo-sdk/events/LoadPresetEvent.h"
#include "sevo-sdk/events/SavePresetAsEvent.h"

#include <memory>
#include <utility>
#include <vector>

namespace kvex::sevo::events
{

/// A command that changes what the amplifier plays, handed back to the model with the answers it
/// got, once its final answer has come: the model then knows which command the answers close.
class CommandAnsweredEvent : public EventBase
{
public:
    using Parent = EventBase;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<CommandAnsweredEvent>();
        return id;
    }

    CommandAnsweredEvent(std::unique_ptr<EventBase> sentCommand,
                         std::vector<std::unique_ptr<EventBase>> receivedAnswers)
        : command(std::move(sentCommand))
        , answers(std::move(receivedAnswers))
    {
        eventTypeId = typeId();
    }

    /// The commands handed back: those that put a preset in place of the one playing, which
    /// their answers need not repeat.
    static bool concerns(const EventBase& sent)
    {
        if (isA<CurrentPresetSetEvent>(sent) || isA<LoadPresetEvent>(sent))
        {
            return true;
        }
        return isA<SavePresetAsEvent>(sent) && static_cast<const SavePresetAsEvent&>(sent).isLoadPreset;
    }

    std::unique_ptr<EventBase> command;
    std::vector<std::unique_ptr<EventBase>> answers;
};

} // namespace kvex::sevo::events
