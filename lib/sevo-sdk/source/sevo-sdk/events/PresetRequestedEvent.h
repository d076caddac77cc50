/*
 * Pairs a slot index with that slot's preset JSON on the QueryEvent branch; unlike
 * CurrentPresetRequestedEvent it has no edited flag.
 */
#pragma once

#include "sevo-sdk/events/AmpIndex.h"
#include "sevo-sdk/events/QueryEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// The preset document of one slot.
class PresetRequestedEvent : public QueryEvent
{
public:
    using Parent = QueryEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<PresetRequestedEvent>();
        return id;
    }

    // The JSON text is stored as given, neither parsed nor checked here.
    PresetRequestedEvent(AmpIndex newSlotIndex, std::string newPresetJson)
        : slotIndex(newSlotIndex)
        , presetJson(std::move(newPresetJson))
    {
        eventTypeId = typeId();
    }

    AmpIndex slotIndex;
    std::string presetJson;
};

} // namespace kvex::sevo::events
