/*
 * Turns each event queued for the model into calls on SevoDeviceModel, so that model changes
 * happen on this handler's worker, one event after another. matchEvent is the gate: it turns away
 * null events and a detached model, catches exceptions, and hands the rest to apply, which picks
 * the model call by event class. Compound events and command answers are unpacked and sent back
 * through matchEvent member by member, so one failing member doesn't stop the others. The three
 * post methods only queue node events; their effect comes later, through the same path.
 */
#include "sevo-sdk/model/SevoDeviceModelEventHandler.h"

#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/model/SevoDeviceModel.h"
#include "sevo-sdk/util/Logging.h"

#include <algorithm>
#include <exception>
#include <utility>
#include <vector>

namespace kvex::sevo::model
{
using namespace kvex::sevo::events;

namespace
{
constexpr const char* matchEventName = "kvex::sevo::model::SevoDeviceModelEventHandler::matchEvent";

// The members of compounds in their place, in order.
void flattenInto(std::vector<std::unique_ptr<EventBase>>& events, std::vector<std::unique_ptr<EventBase>>& flat)
{
    // Walks depth first, so nested compounds unfold at the spot where they stood: A, {B, {C}}, D
    // becomes A, B, C, D. Null entries are dropped, so callers may dereference whatever lands in
    // flat. Ownership moves out, leaving null pointers behind in the source vectors.
    for (auto& event : events)
    {
        if (event && isA<CompoundEvents>(*event))
        {
            flattenInto(static_cast<CompoundEvents&>(*event).events, flat);
        }
        else if (event)
        {
            flat.push_back(std::move(event));
        }
    }
}

// Gathers facts over a series of answers. Each flag is or-ed with its former value, so once set it
// stays set whatever answers follow.
void note(const EventBase& answer, SevoDeviceModel::AnswerFacts& facts)
{
    facts.refused = facts.refused || isA<UnsupportedEvent>(answer);
    // CurrentPresetRequestedEvent counts here and under editedReported, because applying it sets
    // both the playing chain and the edited flag.
    facts.currentReported = facts.currentReported || isA<LoadPresetEvent>(answer) ||
                            isA<CurrentLoadedPresetBypassEvent>(answer) ||
                            isA<CurrentPresetRequestedEvent>(answer) || isA<AuditionPresetEvent>(answer);
    facts.editedReported =
        facts.editedReported || isA<PresetEditedStatusEvent>(answer) || isA<CurrentPresetRequestedEvent>(answer);
}

} // namespace

// The model pointer must be set before start() runs, since start() does nothing while it is null.
SevoDeviceModelEventHandler::SevoDeviceModelEventHandler(SevoDeviceModel& model)
    : model(&model)
{
    start();
}

SevoDeviceModelEventHandler::~SevoDeviceModelEventHandler()
{
    // The base destructor stops too, but only after this class is gone; stop while it is whole.
    stop();
}

// After stop() the pointer is null, so a stopped handler can't be started again.
void SevoDeviceModelEventHandler::start()
{
    if (model.load() != nullptr)
    {
        EventHandler::start();
    }
}

// The worker is joined before the model is detached, so it never sees the model go away while
// it applies an event.
void SevoDeviceModelEventHandler::stop()
{
    EventHandler::stop();
    model = nullptr;
}

// The parameters come as node, new node, unit, but the event's constructor takes node, unit, new
// node. All three are strings, so a mix-up would compile without complaint; the same holds for the
// two methods below.
void SevoDeviceModelEventHandler::postNodeInsertedAfterEvent(std::string nodeId, std::string newNodeId,
                                                             std::string dspUnitId)
{
    post(std::make_unique<NodeInsertedAfterEvent>(std::move(nodeId), std::move(dspUnitId),
                                                  std::move(newNodeId)));
}

void SevoDeviceModelEventHandler::postNodeInsertedBeforeEvent(std::string nodeId, std::string newNodeId,
                                                              std::string dspUnitId)
{
    post(std::make_unique<NodeInsertedBeforeEvent>(std::move(nodeId), std::move(dspUnitId),
                                                   std::move(newNodeId)));
}

void SevoDeviceModelEventHandler::postNodeReplacedEvent(std::string nodeId, std::string newNodeId,
                                                        std::string dspUnitId)
{
    post(std::make_unique<NodeReplacedEvent>(std::move(nodeId), std::move(dspUnitId), std::move(newNodeId)));
}

// Returns false when nothing took the event: it was null, the model is detached, or no class
// matched. The event is owned here and destroyed on return, whatever the result.
bool SevoDeviceModelEventHandler::matchEvent(std::unique_ptr<EventBase> event)
{
    if (!event)
    {
        SEVO_LOG(spdlog::level::warn, matchEventName,
                 "*** SevoDeviceModelEventHandler::matchEvent nullptr event!");
        return false;
    }
    // Loaded once, so the pointer that is tested is also the one that is used.
    SevoDeviceModel* const target = model.load();
    if (target == nullptr)
    {
        return false;
    }
    try
    {
        return apply(*target, event);
    }
    catch (const std::exception& e)
    {
        SEVO_LOG(spdlog::level::err, matchEventName, "SevoDeviceModelEventHandler::matchEvent failed: {}",
                 e.what());
        // An event that threw still counts as matched. Nothing is rolled back: model changes made
        // before the exception stay.
        return true;
    }
}

// The cast is unchecked, so it is valid only after isA has confirmed the same class for this
// event.
template <class T>
static T& as(std::unique_ptr<EventBase>& event)
{
    return static_cast<T&>(*event);
}

// One case per event class, tried in order; every class tested is a leaf.
bool SevoDeviceModelEventHandler::apply(SevoDeviceModel& m, std::unique_ptr<EventBase>& event)
{
    const EventBase& e = *event;
    if (isA<LoadPresetEvent>(e))
    {
        m._load(as<LoadPresetEvent>(event).slotIndex);
        m.setAuditioning(false, true);
    }
    else if (isA<CurrentLoadedPresetBypassEvent>(e))
    {
        // Unlike the plain load above, this branch makes no setAuditioning call of its own.
        const auto& load = as<CurrentLoadedPresetBypassEvent>(event);
        m._load(load.slotIndex, load.bypassStates);
    }
    else if (isA<CurrentDisplayedPresetEvent>(e))
    {
        m._selection(as<CurrentDisplayedPresetEvent>(event).slotIndex);
    }
    else if (isA<SaveCurrentPresetToEvent>(e))
    {
        const auto& save = as<SaveCurrentPresetToEvent>(event);
        m.storePresetAt(save.presetName, save.slotIndex);
    }
    else if (isA<SavePresetAsEvent>(e))
    {
        const auto& save = as<SavePresetAsEvent>(event);
        m._setPreset(save.presetJson, save.slotIndex);
    }
    else if (isA<AuditionPresetEvent>(e))
    {
        // Read before the next line overwrites the flag; otherwise audition would be told true
        // every time.
        const bool wasAuditioning = m.auditioning();
        m.setAuditioning(true, false);
        m.audition(as<AuditionPresetEvent>(event).presetJson, false, wasAuditioning);
    }
    else if (isA<SwapPresetEvent>(e))
    {
        const auto& swap = as<SwapPresetEvent>(event);
        m.swapPresets(swap.firstIndex, swap.secondIndex);
    }
    else if (isA<ShiftPresetEvent>(e))
    {
        const auto& shift = as<ShiftPresetEvent>(event);
        m.shiftPreset(shift.firstIndex, shift.secondIndex);
    }
    else if (isA<ClearPresetEvent>(e))
    {
        m._clearPreset(as<ClearPresetEvent>(event).slotIndex);
    }
    else if (isA<DisconnectionEvent>(e))
    {
        m.resetPresetList();
    }
    else if (isA<UndoEvent>(e))
    {
        m.undo();
    }
    else if (isA<RedoEvent>(e))
    {
        m.redo();
    }
    else if (isA<CaptureMarkerEvent>(e))
    {
        m.captureMarker(as<CaptureMarkerEvent>(event).caption);
    }
    else if (isA<RestoreMarkerEvent>(e))
    {
        m.restoreMarker();
    }
    else if (isA<UserActionCompleteEvent>(e))
    {
        m.pushUndo(as<UserActionCompleteEvent>(event).caption);
        m.clearMarker();
    }
    else if (isA<StartBackup>(e))
    {
        // Only hands the executor over. The backup itself runs when a ModalStatusEvent with
        // backupBegin arrives, see applyModalStatus.
        m.setBackupExecutor(as<StartBackup>(event).executor);
    }
    else if (isA<DeleteNodeEvent>(e))
    {
        m.removeNode(as<DeleteNodeEvent>(event).nodeId);
    }
    else if (isA<NodeReplacedEvent>(e))
    {
        const auto& node = as<NodeReplacedEvent>(event);
        m.replaceNode(node.dspUnitId, node.nodeId, node.newNodeId, node.isUnsolicited);
    }
    else if (isA<NodeInsertedBeforeEvent>(e))
    {
        const auto& node = as<NodeInsertedBeforeEvent>(event);
        m.insertNodeBefore(node.dspUnitId, node.nodeId, node.newNodeId, node.isUnsolicited);
    }
    else if (isA<NodeInsertedAfterEvent>(e))
    {
        const auto& node = as<NodeInsertedAfterEvent>(event);
        m.insertNodeAfter(node.dspUnitId, node.nodeId, node.newNodeId, node.isUnsolicited);
    }
    else if (isA<ParamTypeEvent<float>>(e))
    {
        // The event's value type selects the setParameter overload, so each of the four types
        // needs its own branch.
        const auto& p = as<ParamTypeEvent<float>>(event);
        m.setParameter(p.nodeId, p.parameterId, p.value, p.isDeviceReport);
    }
    else if (isA<ParamTypeEvent<int32_t>>(e))
    {
        const auto& p = as<ParamTypeEvent<int32_t>>(event);
        m.setParameter(p.nodeId, p.parameterId, p.value, p.isDeviceReport);
    }
    else if (isA<ParamTypeEvent<std::string>>(e))
    {
        const auto& p = as<ParamTypeEvent<std::string>>(event);
        m.setParameter(p.nodeId, p.parameterId, p.value, p.isDeviceReport);
    }
    else if (isA<ParamTypeEvent<bool>>(e))
    {
        const auto& p = as<ParamTypeEvent<bool>>(event);
        m.setParameter(p.nodeId, p.parameterId, p.value, p.isDeviceReport);
    }
    else if (isA<PresetRequestedEvent>(e))
    {
        const auto& preset = as<PresetRequestedEvent>(event);
        m._setPreset(preset.presetJson, preset.slotIndex);
    }
    else if (isA<CurrentPresetRequestedEvent>(e))
    {
        const auto& current = as<CurrentPresetRequestedEvent>(event);
        try
        {
            m.setPresetEdited(current.edited);
            // Without a slot index in the report, the current selection is left alone.
            if (current.slotIndex != noAmpIndex)
            {
                m._selection(current.slotIndex);
            }
            // History is kept only if there is some: an empty history passes false for
            // keepHistory, one with entries passes true.
            m.audition(current.presetJson, !m.historyEmpty(), false);
        }
        catch (const std::exception& failure)
        {
            SEVO_LOG(spdlog::level::err, matchEventName, "CurrentPresetRequestedEvent failed {}",
                     failure.what());
        }
    }
    else if (isA<UsbGainRequestedEvent>(e))
    {
        m.setUsbGain(as<UsbGainRequestedEvent>(event).value);
    }
    else if (isA<FirmwareVersionRequestedEvent>(e))
    {
        m.setFirmwareVersion(as<FirmwareVersionRequestedEvent>(event).value);
    }
    else if (isA<QASlotsRequestedEvent>(e))
    {
        m.setQASlots(as<QASlotsRequestedEvent>(event).slots);
    }
    else if (isA<ModalStatusEvent>(e))
    {
        const auto& modal = as<ModalStatusEvent>(event);
        applyModalStatus(m, modal.active, modal.context);
    }
    else if (isA<ConnectionStatusRequestedEvent>(e))
    {
        m.observable().publishConnectionStatus(as<ConnectionStatusRequestedEvent>(event).value);
    }
    else if (isA<AuditionStatusRequestedEvent>(e))
    {
        m.setAuditioning(as<AuditionStatusRequestedEvent>(event).value, true);
    }
    else if (isA<ExitAuditioningEvent>(e))
    {
        m.setAuditioning(false, true);
    }
    else if (isA<PresetEditedStatusEvent>(e))
    {
        m.setPresetEdited(as<PresetEditedStatusEvent>(event).edited);
    }
    else if (isA<UnsupportedEvent>(e))
    {
        const int32_t kind = as<UnsupportedEvent>(event).kind;
        // Only kind 5 flushes the device handler, and it does so before observers are told. Other
        // kinds are just published and logged.
        if (kind == 5)
        {
            m.flushDeviceEventHandler();
        }
        m.observable().publishUnsupportedMessage(kind);
        SEVO_LOG(spdlog::level::warn, matchEventName,
                 "*** SevoDeviceModelEventHandler received Unsupported Event! {}", kind);
    }
    else if (isA<CommandAnsweredEvent>(e))
    {
        applyAnswered(m, as<CommandAnsweredEvent>(event));
    }
    else if (isA<CompoundEvents>(e))
    {
        // Each member is handled exactly as if it had arrived alone; an unmatched member is
        // dropped without a log line.
        for (auto& member : as<CompoundEvents>(event).events)
        {
            // The result is ignored, so the compound counts as matched even if no member was. An
            // exception is caught inside the member's own call, and the following members still
            // run.
            matchEvent(std::move(member));
        }
    }
    else
    {
        return false;
    }
    return true;
}

// Each answer is applied as if it had come alone; then the model completes what they left out.
void SevoDeviceModelEventHandler::applyAnswered(SevoDeviceModel& m, CommandAnsweredEvent& answered)
{
    // Flattening comes first so that a store nested in a compound can be moved forward too. Load,
    // {edited status, store} flattens to load, edited status, store, and the partition makes it
    // store, load, edited status.
    std::vector<std::unique_ptr<EventBase>> answers;
    flattenInto(answered.answers, answers);
    // The amplifier stores a preset before it loads it; only the protocol puts the store's answer
    // last. Loaded first, the slot would still hold the preset it held before.
    std::stable_partition(answers.begin(), answers.end(),
                          [](const std::unique_ptr<EventBase>& answer) { return isA<SavePresetAsEvent>(*answer); });
    SevoDeviceModel::AnswerFacts facts;
    for (auto& answer : answers)
    {
        // Must precede matchEvent, which takes the answer away. The facts record that an answer
        // came, even if applying it then fails.
        note(*answer, facts);
        matchEvent(std::move(answer));
    }
    // Runs after the whole series, because a later answer may still report what an earlier one
    // left out.
    if (answered.command)
    {
        m.commandAnswered(*answered.command, facts);
    }
}

// The context alone decides what happens here; active is merely passed on to observers.
void SevoDeviceModelEventHandler::applyModalStatus(SevoDeviceModel& m, bool active, int32_t context)
{
    using interface::ModalState;
    if (context == ModalState::syncEnd)
    {
        // Clearing before pushing makes the history start over from the chain as it stands after
        // the sync.
        m.clearUndo();
        m.pushUndo("Current preset");
    }
    // Every context but syncBegin is published. For syncEnd this comes after the history was
    // restarted, and for backups and restores before the work below begins.
    if (context != ModalState::syncBegin)
    {
        m.observable().publishModalState(ModalState{active, context});
    }
    // A backup phase the user did not start (no executor handed over) is none of ours.
    if (context == ModalState::backupBegin && m.hasBackupExecutor())
    {
        m._executeBackup();
    }
    // Both kinds of restore reset the preset list the same way a DisconnectionEvent does.
    if (context == ModalState::restoreBegin || context == ModalState::factoryRestoreBegin)
    {
        m.resetPresetList();
    }
}

} // namespace kvex::sevo::model
