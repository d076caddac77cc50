/*
 * Hands out the numbers that assignTypeId packs into event type ids, with one atomic counter per
 * hierarchy level. During static initialisation the constant assigned calls typeId on the listed
 * classes, and those calls come back here through assignTypeId for a number. The function-local
 * static in typeId keeps the result, so a class draws its number once.
 */
#include "sevo-sdk/events/EventTypeIds.h"

#include "sevo-sdk/events/AllEvents.h"

#include <array>
#include <atomic>
#include <stdexcept>
#include <string>

namespace kvex::sevo::events::EventTypeIds
{
namespace
{

// Constant-initialised, so classes asked for during another unit's start-up find them ready.
std::array<std::atomic<std::uint32_t>, maxLevel> counters{};

} // namespace

std::uint32_t nextLevelId(std::uint32_t level)
{
    // Checked before the subtraction below: level 0 would wrap around and index far outside the
    // array.
    if (level < 1 || level > maxLevel)
    {
        throw std::logic_error("EventTypeIds::nextLevelId no such level " + std::to_string(level));
    }
    // Pre-increment makes 1 the first number. Zero stays unused, so a parent's id, which has zero
    // bits at this level, cannot match a child class in isA.
    const std::uint32_t id = ++counters[level - 1];
    if (id > maxClassesPerLevel)
    {
        throw std::logic_error("EventTypeIds::nextLevelId too many classes at level " +
                               std::to_string(level));
    }
    return id;
}

std::uint32_t nextLevel1Id()
{
    return nextLevelId(1);
}
std::uint32_t nextLevel2Id()
{
    return nextLevelId(2);
}
std::uint32_t nextLevel3Id()
{
    return nextLevelId(3);
}
std::uint32_t nextLevel4Id()
{
    return nextLevelId(4);
}

namespace
{

// Every class takes its id during start-up, before any thread of the program runs; typeId stays
// safe for a class first asked for later.
template <class... Classes>
bool assignAll()
{
    (Classes::typeId(), ...);
    return true;
}

// The fold runs left to right. If no class was asked for earlier, ParamEvent gets 1 and
// CommandEvent 2; ParamTypeEvent<float>, second on level 2, becomes (2 << 8) | 1 = 0x201. An
// unlisted class draws its number at its first typeId call.
[[maybe_unused]] const bool assigned = assignAll<
    // level 1
    ParamEvent, CommandEvent, QueryEvent, ModelEvent, CompoundEvents,
    // level 2
    ParamTypeEvent<int32_t>, ParamTypeEvent<float>, ParamTypeEvent<bool>, ParamTypeEvent<std::string>,
    SlotIndexEvent, TwoSlotIndexEvent, AuditionPresetEvent, ExitAuditioningEvent, CurrentPresetSetEvent,
    ModalStatusEvent, UsbGainEvent, QASlotsEvent, DisconnectionEvent, UnsupportedEvent, LoopbackEvent,
    NodeEvent, RequestPresetEvent, RequestCurrentPresetEvent, RequestAuditionStatusEvent,
    RequestConnectionStatusEvent, RequestFirmwareVersionEvent, RequestUsbGainEvent, RequestQASlotsEvent,
    PresetRequestedEvent, CurrentPresetRequestedEvent, PresetEditedStatusEvent, QASlotsRequestedEvent,
    RequestValueEvent<std::string>, RequestValueEvent<float>, RequestValueEvent<bool>, UndoEvent, RedoEvent,
    CaptureMarkerEvent, RestoreMarkerEvent, UserActionCompleteEvent, StartBackup,
    // level 3
    LoadPresetEvent, SaveCurrentPresetEvent, SaveCurrentPresetToEvent, RenamePresetAtEvent, SavePresetAsEvent,
    ClearPresetEvent, CurrentLoadedPresetBypassEvent, CurrentDisplayedPresetEvent, ShiftPresetEvent,
    SwapPresetEvent, ReplaceNodeEvent, DeleteNodeEvent, InsertBeforeNodeEvent, InsertAfterNodeEvent,
    NodeReplacedEvent, NodeInsertedBeforeEvent, NodeInsertedAfterEvent, MoveNodeEvent,
    ProductIdentificationRequestedEvent, FirmwareVersionRequestedEvent, UsbGainRequestedEvent,
    ConnectionStatusRequestedEvent, AuditionStatusRequestedEvent>();

} // namespace
} // namespace kvex::sevo::events::EventTypeIds
