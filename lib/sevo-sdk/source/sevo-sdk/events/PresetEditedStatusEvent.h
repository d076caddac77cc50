/*
 * Carries the edited flag and also raises isPresetEditedStatus in the base, so the event can be
 * recognised by a plain bool as well as by isA.
 */
#pragma once

#include "sevo-sdk/events/QueryEvent.h"

namespace kvex::sevo::events
{

/// Whether the current preset has unsaved edits.
class PresetEditedStatusEvent : public QueryEvent
{
public:
    using Parent = QueryEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<PresetEditedStatusEvent>();
        return id;
    }

    explicit PresetEditedStatusEvent(bool newEdited)
        : edited(newEdited)
    {
        eventTypeId = typeId();
        // EventBase initialises this to false.
        isPresetEditedStatus = true;
    }

    bool edited;
};

} // namespace kvex::sevo::events
