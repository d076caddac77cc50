/*
 * Bundles a slot index, an edited flag and the preset's JSON text into one event on the QueryEvent
 * branch.
 */
#pragma once

#include "sevo-sdk/events/AmpIndex.h"
#include "sevo-sdk/events/QueryEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// The current preset; slotIndex is noAmpIndex when the amplifier names no slot.
class CurrentPresetRequestedEvent : public QueryEvent
{
public:
    using Parent = QueryEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<CurrentPresetRequestedEvent>();
        return id;
    }

    CurrentPresetRequestedEvent(AmpIndex newSlotIndex, bool newEdited, std::string newPresetJson)
        : slotIndex(newSlotIndex)
        , edited(newEdited)
        , presetJson(std::move(newPresetJson))
    {
        eventTypeId = typeId();
    }

    // Compare with noAmpIndex before using this as a slot.
    AmpIndex slotIndex;
    bool edited;
    // Owned by the event: the constructor moves its argument in, so a document passed as a
    // temporary is not copied.
    std::string presetJson;
};

} // namespace kvex::sevo::events
