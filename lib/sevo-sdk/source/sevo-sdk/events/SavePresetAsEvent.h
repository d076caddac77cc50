/*
 * Carries a complete preset document for one slot, plus a flag that savePresetAs, if not told
 * otherwise, sets when that slot is the current one.
 */
#pragma once

#include "sevo-sdk/events/SlotIndexEvent.h"

#include <string>
#include <utility>

namespace kvex::sevo::events
{

/// Writes a whole preset document into a slot.
class SavePresetAsEvent : public SlotIndexEvent
{
public:
    using Parent = SlotIndexEvent;
    static constexpr std::uint32_t level = Parent::level + 1;
    static std::uint32_t typeId()
    {
        static const std::uint32_t id = assignTypeId<SavePresetAsEvent>();
        return id;
    }

    SavePresetAsEvent(AmpIndex newSlotIndex, std::string newPresetJson, bool newIsLoadPreset)
        : SlotIndexEvent(newSlotIndex)
        , presetJson(std::move(newPresetJson))
        , isLoadPreset(newIsLoadPreset)
    {
        eventTypeId = typeId();
    }

    std::string presetJson;
    // Stays false when savePresets writes several presets; an overwritten current slot is then
    // loaded once at the end.
    bool isLoadPreset;
};

} // namespace kvex::sevo::events
