/*
 * Keeps the editor's picture of one amplifier: the chain being played, the preset slots, the
 * settings and the undo history. Events enter through postEvent(), changes are published through
 * modelObservable, and commands leave through postToDevice(). Undo, redo and marker restore only
 * send a command; the live chain is replaced later, for instance when commandAnswered() applies
 * the sent text. Two preset lists are kept in step, presets for the model's own use and
 * publishedPresets for observers, so a slot change is made in both before publishPresetList().
 */
#include "sevo-sdk/model/SevoDeviceModel.h"

#include "sevo-sdk/events/AuditionPresetEvent.h"
#include "sevo-sdk/events/CurrentPresetSetEvent.h"
#include "sevo-sdk/events/LoadPresetEvent.h"
#include "sevo-sdk/events/ModalStatusEvent.h"
#include "sevo-sdk/events/SavePresetAsEvent.h"
#include "sevo-sdk/events/ShiftPresetEvent.h"
#include "sevo-sdk/model/Backup.h"
#include "sevo-sdk/model/EmptyPresets.h"
#include "sevo-sdk/model/MutableGlobalSettingsModel.h"
#include "sevo-sdk/model/MutablePresetInfo.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/NodeModelFactory.h"
#include "sevo-sdk/model/ParameterModelFactory.h"
#include "sevo-sdk/model/PresetNameQZ.h"
#include "sevo-sdk/util/ISerializable.h"
#include "sevo-sdk/util/Logging.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

namespace kvex::sevo::model
{
namespace
{
constexpr const char* undoFocus = "undo";
constexpr const char* bypassId = "bypass";

// The model's log records name their operation the way the rest of the program does.
#define MODEL_FN(name) "kvex::sevo::model::SevoDeviceModel::" name
} // namespace

SevoDeviceModel::SevoDeviceModel(int32_t deviceFamily)
    : family(deviceFamily)
    , handler(*this)
{
}

SevoDeviceModel::~SevoDeviceModel()
{
    // The handler was built on this model, so it is stopped before the members it may use are
    // destroyed.
    handler.stop();
}

void SevoDeviceModel::setDeviceEventHandler(events::EventHandler* newHandler)
{
    std::lock_guard<std::mutex> lock(deviceHandlerMutex);
    deviceHandler = newHandler;
}

void SevoDeviceModel::setBackupExecutor(std::shared_ptr<backup::Backup> executor)
{
    backupExecutor = std::move(executor);
}

void SevoDeviceModel::postEvent(std::unique_ptr<events::EventBase> event)
{
    handler.post(std::move(event));
}

// The pointer is read and used under the lock, so a handler detached with
// setDeviceEventHandler(nullptr) is never posted to afterwards.
void SevoDeviceModel::postToDevice(std::unique_ptr<events::EventBase> event)
{
    std::lock_guard<std::mutex> lock(deviceHandlerMutex);
    if (deviceHandler != nullptr)
    {
        deviceHandler->post(std::move(event));
    }
}

void SevoDeviceModel::flushDeviceEventHandler()
{
    std::lock_guard<std::mutex> lock(deviceHandlerMutex);
    if (deviceHandler != nullptr)
    {
        deviceHandler->clearQueue();
    }
}

std::vector<std::string> SevoDeviceModel::undoCaptions() const
{
    std::vector<std::string> captions;
    for (const auto& entry : undoHistory)
    {
        captions.push_back(entry.caption);
    }
    return captions;
}

// Unlike setPresetEdited(), this publishes whenever asked, even if the flag already had the value;
// with publish false observers are not told here.
void SevoDeviceModel::setAuditioning(bool value, bool publish)
{
    if (auditioningFlag.load() != value)
    {
        auditioningFlag.exchange(value);
    }
    if (publish)
    {
        modelObservable.publishAuditioning(value);
    }
}

// Observers hear only of real changes. commandAnswered() calls this before it replaces the chain,
// because publishCurrentSignalChain() copies the flag into what it sends.
void SevoDeviceModel::setPresetEdited(bool value)
{
    if (edited.load() != value)
    {
        edited.exchange(value);
        modelObservable.publishPresetEdited(value);
    }
}

void SevoDeviceModel::setFirmwareVersion(const std::string& version)
{
    firmwareVersion = version;
    modelObservable.publishFirmwareVersion(firmwareVersion);
}

void SevoDeviceModel::setUsbGain(float gainDb)
{
    // The settings are changed in a mutable copy and then assigned back, so a setter that throws
    // leaves the old values in place and publishes nothing.
    MutableGlobalSettingsModel changed(settings);
    changed.setUsbGain(gainDb);
    settings = changed;
    modelObservable.publishUsbGain(gainDb);
}

void SevoDeviceModel::setQASlots(const std::vector<uint64_t>& slots)
{
    MutableGlobalSettingsModel changed(settings);
    changed.setQASlots(slots);
    settings = changed;
    modelObservable.publishQASlots(interface::QASlots{slots});
}

void SevoDeviceModel::publishCurrentSignalChain(const SignalChainModel& chain, ChainChangeKind kind,
                                                const std::string& focusNodeId)
{
    // An empty focus id drops the stored marker, as on a load or in moveNode(). Other node edits
    // pass a node id and a chain set with its history kept passes "undo", so the marker survives
    // those.
    if (focusNodeId.empty() && marker)
    {
        clearMarker();
    }
    interface::CurrentSignalChainInfo info;
    // Observers get a deep clone, so later edits of the live chain do not alter what they hold.
    info.signalChain = std::make_shared<const SignalChainModel>(chain.clone());
    info.currentPresetIndex = presetIndex.load();
    info.presetEdited = edited.load();
    info.auditioning = auditioningFlag.load();
    info.presetLoaded = kind == ChainChangeKind::load;
    info.focusNodeId = focusNodeId;
    modelObservable.publishCurrentSignalChain(info);
    if (kind == ChainChangeKind::load)
    {
        interface::PresetListInfo listInfo;
        listInfo.presetName = interface::PresetName(chain.presetInfo().presetName());
        listInfo.currentPresetIndex = presetIndex.load();
        listInfo.presetEdited = edited.load();
        modelObservable.publishPresetListInfo(listInfo);
    }
}

void SevoDeviceModel::publishUndoRedoState()
{
    const std::size_t count = undoHistory.size();
    interface::UndoRedoState state;
    // An unrecorded parameter change can be undone even at position 0, because undo() first
    // records it as an entry. With 3 entries and position 1 both flags are true; at position 2
    // redo is false.
    state.canUndo = (position != 0 || parameterChangePending) && count != 0;
    state.canRedo = count != 0 && position + 1 < count;
    modelObservable.publishUndoRedoState(state);
}

void SevoDeviceModel::pushUndo(const std::string& caption)
{
    // Cloned before the history is touched, so a throwing clone leaves it as it was, and later
    // edits do not reach the entry.
    SignalChainModel snapshot = signalChain.clone();
    // A new entry ends the redo branch: with A B C D at position 1, C and D go, E is added and
    // position becomes 2.
    while (!undoHistory.empty() && position + 1 < undoHistory.size())
    {
        undoHistory.pop_back();
    }
    undoHistory.push_back(UndoEntry{std::move(snapshot), caption});
    position = undoHistory.size() - 1;
    while (undoHistory.size() > undoLimit)
    {
        undoHistory.pop_front();
        // Dropping the oldest entry moves the rest down by one, so position follows to stay on the
        // same entry.
        if (position > 0)
        {
            --position;
        }
    }
    parameterChangePending = false;
    publishUndoRedoState();
}

void SevoDeviceModel::clearUndo()
{
    undoHistory.clear();
    position = 0;
    publishUndoRedoState();
}

void SevoDeviceModel::clearMarker()
{
    marker.reset();
}

void SevoDeviceModel::setCurrentSignalChain(const SignalChainModel& chain)
{
    // Assigned through the SignalChainModel base, so a plain chain can replace the contents of the
    // live one.
    static_cast<SignalChainModel&>(signalChain) = chain;
}

void SevoDeviceModel::sendAudition(const std::string& presetJson)
{
    postToDevice(std::make_unique<events::AuditionPresetEvent>(presetJson));
}

void SevoDeviceModel::sendCurrentPreset(const std::string& presetJson)
{
    postToDevice(std::make_unique<events::CurrentPresetSetEvent>(presetJson));
}

// Runs one backup with the executor set beforehand and publishes started, then succeeded or
// failed. A missing executor is thrown and caught here, so it ends as an ordinary failure with its
// message.
void SevoDeviceModel::_executeBackup()
{
    using interface::BackupRestoreState;
    modelObservable.publishBackupRestoreState(
        BackupRestoreState{BackupRestoreState::backup, BackupRestoreState::started, std::string()});
    int32_t status = BackupRestoreState::succeeded;
    std::string message;
    try
    {
        if (!backupExecutor)
        {
            throw std::logic_error("backup executor not set!");
        }
        backupExecutor->write(*this);
    }
    catch (const std::exception& e)
    {
        SEVO_LOG(spdlog::level::err, MODEL_FN("_executeBackup"), "Failed backup: {}", e.what());
        status = BackupRestoreState::failed;
        message = e.what();
    }
    // Reached after success and after a caught failure: the executor serves one run, and the
    // device is told that the modal state has ended before observers get the result.
    backupExecutor.reset();
    postToDevice(std::make_unique<events::ModalStatusEvent>(false, interface::ModalState::backupEnd));
    modelObservable.publishBackupRestoreState(
        BackupRestoreState{BackupRestoreState::backup, status, message});
}

// Only the slots' pointers are copied: each published list shares the presets of the slots that did
// not change since the previous one.
void SevoDeviceModel::publishPresetList()
{
    // A size mismatch shows that the lists have parted, so the published one is rebuilt from deep
    // copies. With equal sizes the contents are not compared, so a change made in presets alone
    // would stay unseen.
    if (publishedPresets.size() != presets.size())
    {
        publishedPresets = presets.copy();
    }
    modelObservable.publishPresetList(std::make_shared<const PresetListModel>(publishedPresets));
}

void SevoDeviceModel::_load(AmpIndex slot)
{
    loadSlot(slot, nullptr, "SevoDeviceModel::_load PresetListModel::signalChainModel out of bounds");
}

void SevoDeviceModel::_load(AmpIndex slot, const std::vector<bool>& bypassStates)
{
    loadSlot(slot, &bypassStates,
             "SevoDeviceModel::_load bypass PresetListModel::signalChainModel out of bounds");
}

namespace
{

// Bypass states arrive either one per node or one per non-amplifier node. A count that reaches
// the node count is read per node; a smaller one belongs to the non-amplifier nodes in order.
// States beyond the nodes are ignored, and nodes without a bypass switch are passed over.
void applyBypassStates(NodeModelChainer& chain, const std::vector<bool>& states)
{
    const bool perNode = states.size() >= chain.size();
    std::size_t next = 0;
    for (std::size_t index = 0; index < chain.size() && next < states.size(); ++index)
    {
        const NodeModel& node = chain.nodeModelForIndex(index);
        if (!perNode && node.isAmp())
        {
            continue;
        }
        // A state is used up even by a node without a switch, which keeps the rest aligned. With 5
        // nodes, the amplifier at index 2 and 4 states, states 0 and 1 go to nodes 0 and 1, and
        // states 2 and 3 to nodes 3 and 4; with 5 states each index takes its own.
        const bool state = states[next++];
        if (node.hasBypass())
        {
            chain.bypassNode(index, state);
        }
    }
}

} // namespace

void SevoDeviceModel::loadSlot(AmpIndex slot, const std::vector<bool>* bypassStates,
                               const char* outOfBoundsText)
{
    if (slot == events::noAmpIndex)
    {
        return;
    }
    clearUndo();
    if (slot >= presets.size())
    {
        SEVO_LOG(spdlog::level::err, MODEL_FN("_load"), "{}", outOfBoundsText);
        return;
    }
    // The clone gives the live chain its own parameter objects, so bypass states and later edits
    // do not reach the stored preset.
    MutableSignalChainModel loaded(presets.signalChainModel(slot).clone());
    if (bypassStates != nullptr)
    {
        applyBypassStates(loaded.nodeModelChainer(), *bypassStates);
    }
    setCurrentSignalChain(loaded);
    // With the history just cleared this becomes entry 0, the state undo can return to but not
    // pass. The caption counts from 1, so slot 0 reads "Loaded preset 1".
    pushUndo("Loaded preset " + std::to_string(slot + 1));
    presetIndex.exchange(slot);
    publishCurrentSignalChain(signalChain, ChainChangeKind::load, std::string());
}

// Moves the shown slot and publishes its name, but leaves the live chain and the undo history as
// they are; _load() is what replaces those.
void SevoDeviceModel::_selection(AmpIndex slot)
{
    if (slot == events::noAmpIndex)
    {
        return;
    }
    if (slot >= presets.size())
    {
        SEVO_LOG(spdlog::level::err, MODEL_FN("_selection"),
                 "SevoDeviceModel::_selection PresetListModel::signalChainModel out of bounds");
        return;
    }
    presetIndex.exchange(slot);
    interface::PresetListInfo info;
    info.presetName = interface::PresetName(presets.signalChainModel(slot).presetInfo().presetName());
    info.currentPresetIndex = slot;
    info.presetEdited = edited.load();
    modelObservable.publishPresetListInfo(info);
}

void SevoDeviceModel::_setPreset(const std::string& presetJson, AmpIndex slot)
{
    const SignalChainModel read(nlohmann::json::parse(presetJson), family);
    MutableSignalChainModel stored(read);
    // Bypass is cleared before storing, as in storePresetAt(), so the bypass in force when the
    // preset was sent does not become part of the slot.
    stored.nodeModelChainer().clearBypass();
    // A slot equal to the size extends the list by one, so an empty list can be filled in the
    // order 0, 1, 2; a slot further on would leave a gap and is ignored. In both storing branches
    // the clone is taken first, because the next line moves stored away.
    if (slot == presets.size())
    {
        publishedPresets.append(stored.clone());
        presets.append(std::move(stored));
    }
    else if (slot > presets.size())
    {
        SEVO_LOG(spdlog::level::warn, MODEL_FN("_setPreset"),
                 "*** SevoDeviceModel::setPreset index out of bounds\n*** Could be fast disconnect/connect "
                 "during sync");
        return;
    }
    else
    {
        publishedPresets.replace(slot, stored.clone());
        presets.replace(slot, std::move(stored));
    }
    publishPresetList();
}

void SevoDeviceModel::_clearPreset(AmpIndex slot)
{
    const SignalChainModel empty(nlohmann::json::parse(emptyPresetText(family == 2 ? 2 : 3)), family);
    if (slot >= presets.size())
    {
        SEVO_LOG(spdlog::level::warn, MODEL_FN("_clearPreset"),
                 "*** SevoDeviceModel::clearPreset index out of bounds\n*** Could be fast disconnect/connect "
                 "during sync");
        throw std::runtime_error("SevoDeviceModel::clearPreset index out of bounds");
    }
    presets.replace(slot, empty);
    publishedPresets.replace(slot, empty.clone());
    publishPresetList();
    if (slot == presetIndex.load())
    {
        // The cleared slot is the current one, so it is loaded again to bring the live chain in
        // line; this also restarts the undo history.
        _load(slot);
    }
}

void SevoDeviceModel::storePresetAt(const std::string& name, AmpIndex slot)
{
    MutableSignalChainModel stored(signalChain.clone());
    stored.nodeModelChainer().clearBypass();
    // Decided before the new name is set below, while the old one can still be compared. Only a
    // changed name on the current slot needs the extra list info.
    const bool renamedCurrent = name != stored.presetInfo().deviceName() && slot == presetIndex.load();
    std::unique_ptr<interface::PresetNameQZ> newName = interface::PresetNameQZ::fromDeviceName(name, true);
    // newName is moved away below, so its two texts are copied now for publishing.
    const interface::PresetName published(*newName);
    MutablePresetInfo info(stored.presetInfo());
    info.setPresetName(std::move(newName));
    stored.setPresetInfo(info);
    presets.replace(slot, stored);
    // The line above stores a plain copy that shares parameter objects with stored, so the
    // published list gets a clone.
    publishedPresets.replace(slot, stored.clone());
    publishPresetList();
    if (renamedCurrent)
    {
        interface::PresetListInfo info;
        info.presetName = published;
        info.currentPresetIndex = slot;
        info.presetEdited = edited.load();
        modelObservable.publishPresetListInfo(info);
    }
}

void SevoDeviceModel::storeCurrentPresetAt(AmpIndex slot)
{
    storePresetAt(signalChain.presetInfo().displayName(), slot);
}

namespace
{

// Where the preset that was at `slot` is after it or another one moved from `from` to `to`, the
// way the list moves it (a preset moving down lands just before the one that held `to`).
SevoDeviceModel::AmpIndex shiftedSlot(SevoDeviceModel::AmpIndex slot, SevoDeviceModel::AmpIndex from,
                                      SevoDeviceModel::AmpIndex to)
{
    // From 2 to 5 the preset lands on 4, and slots 3 and 4 become 2 and 3; from 5 to 2 it lands on
    // 2, and slots 2 to 4 become 3 to 5.
    const auto landing = from < to ? to - 1 : to;
    if (slot == from)
    {
        return landing;
    }
    if (from < to && slot > from && slot <= landing)
    {
        return slot - 1;
    }
    if (to < from && slot >= to && slot < from)
    {
        return slot + 1;
    }
    return slot;
}

} // namespace

// The amplifier goes on playing the preset it had loaded, wherever that preset now lies; the slot
// it shows follows it.
void SevoDeviceModel::followCurrentSlot(AmpIndex slot)
{
    if (slot == presetIndex.load())
    {
        return;
    }
    presetIndex.exchange(slot);
    // While a preset is auditioned the slot is not what is shown.
    if (!auditioningFlag.load())
    {
        _selection(slot);
    }
}

void SevoDeviceModel::shiftPreset(AmpIndex from, AmpIndex to)
{
    // A bad index throws here, before publishedPresets or presetIndex is touched.
    presets.move(from, to);
    publishedPresets.move(from, to);
    publishPresetList();
    const auto current = presetIndex.load();
    if (current != events::noAmpIndex)
    {
        followCurrentSlot(shiftedSlot(current, from, to));
    }
}

void SevoDeviceModel::swapPresets(AmpIndex a, AmpIndex b)
{
    presets.swap(a, b);
    publishedPresets.swap(a, b);
    publishPresetList();
    const auto current = presetIndex.load();
    if (current == a || current == b)
    {
        followCurrentSlot(current == a ? b : a);
    }
}

// With both lists empty, _setPreset() can refill them by appending from slot 0.
void SevoDeviceModel::resetPresetList()
{
    presets.clear();
    publishedPresets.clear();
    publishPresetList();
}

void SevoDeviceModel::audition(const std::string& presetJson, bool keepHistory, bool wasAuditioning)
{
    const std::string previousName = signalChain.presetInfo().displayName();
    signalChain.deserialize(nlohmann::json::parse(presetJson), family);
    // Auditioning the same preset again, judged by its display name, keeps the undo history.
    // Otherwise the history restarts with this chain as its first entry.
    if (wasAuditioning && auditioningFlag.load() && signalChain.presetInfo().displayName() == previousName)
    {
        keepHistory = true;
    }
    if (!keepHistory)
    {
        clearUndo();
        pushUndo("Auditioned preset");
    }
    publishCurrentSignalChain(signalChain, ChainChangeKind::audition, keepHistory ? undoFocus : "");
}

// Applies a command's effect once it has been answered. The facts tell what was already reported
// separately, so those parts are left out and not applied twice; a refused command changes
// nothing.
void SevoDeviceModel::commandAnswered(const events::EventBase& command, const AnswerFacts& facts)
{
    if (facts.refused)
    {
        return;
    }
    if (events::isA<events::CurrentPresetSetEvent>(command))
    {
        // A whole chain set in place of the loaded one is not what the slot holds.
        if (!facts.editedReported)
        {
            setPresetEdited(true);
        }
        if (!facts.currentReported)
        {
            // keepHistory is true here because undo() and redo() send their snapshots as this
            // command: their entries and position must still stand when the answer arrives.
            audition(static_cast<const events::CurrentPresetSetEvent&>(command).presetJson, true, false);
        }
        return;
    }
    AmpIndex slot = events::noAmpIndex;
    if (events::isA<events::LoadPresetEvent>(command))
    {
        slot = static_cast<const events::LoadPresetEvent&>(command).slotIndex;
    }
    else if (events::isA<events::SavePresetAsEvent>(command))
    {
        slot = static_cast<const events::SavePresetAsEvent&>(command).slotIndex;
    }
    if (slot == events::noAmpIndex)
    {
        return;
    }
    // A preset just loaded from its slot has no edits.
    if (!facts.editedReported)
    {
        setPresetEdited(false);
    }
    if (!facts.currentReported)
    {
        _load(slot);
        setAuditioning(false, true);
    }
}

// Gathers the slots into one block around target, by moves that must run in the returned order.
// Slots 1, 5 and 7 with target 4 give 5 to 4, 7 to 5 and 1 to 4: the upper two land on 4 and 5,
// and slot 1 lands on 3. Working outward from target means that a move does not shift the slots
// still waiting.
std::vector<std::unique_ptr<events::ShiftPresetEvent>>
SevoDeviceModel::makeShiftEvents(const std::vector<AmpIndex>& slots, AmpIndex target)
{
    std::vector<AmpIndex> sorted = slots;
    std::sort(sorted.begin(), sorted.end());
    const auto firstUpper = std::lower_bound(sorted.begin(), sorted.end(), target);
    std::vector<std::unique_ptr<events::ShiftPresetEvent>> shifts;
    AmpIndex p = target;
    for (auto it = firstUpper; it != sorted.end(); ++it, ++p)
    {
        if (*it != p)
        {
            shifts.push_back(std::make_unique<events::ShiftPresetEvent>(*it, p));
        }
    }
    // Below the target, walking down: p - 1 is where the slot would end without a move; p is
    // never 0 here because a lower slot is below target.
    p = target;
    for (auto it = std::make_reverse_iterator(firstUpper); it != sorted.rend(); ++it, --p)
    {
        if (*it != p - 1)
        {
            shifts.push_back(std::make_unique<events::ShiftPresetEvent>(*it, p));
        }
    }
    return shifts;
}

// The entry must be a valid index, which undo() and redo() check before calling. The text goes out
// the way the chain is being played, so an auditioned preset stays an audition.
void SevoDeviceModel::sendSnapshot(std::size_t entry)
{
    const std::string text = kvex::toJsonString(undoHistory[entry].signalChain.clone());
    if (auditioningFlag.load())
    {
        sendAudition(text);
    }
    else
    {
        sendCurrentPreset(text);
    }
}

void SevoDeviceModel::undo()
{
    if (undoHistory.empty() || (position == 0 && !parameterChangePending))
    {
        return;
    }
    if (parameterChangePending)
    {
        // The live change is not in the history yet, and recording it first lets redo() bring it
        // back. With only the loaded entry present, this makes entry 1 and the step below returns
        // to entry 0.
        pushUndo("Parameter changed");
    }
    --position;
    sendSnapshot(position);
    publishUndoRedoState();
}

void SevoDeviceModel::redo()
{
    if (undoHistory.empty() || position + 1 >= undoHistory.size())
    {
        return;
    }
    ++position;
    sendSnapshot(position);
    publishUndoRedoState();
}

// Consecutive changes of one parameter make one entry: the entry is recorded when another
// parameter is touched, and holds the chain after the previous parameter's changes.
bool SevoDeviceModel::noteParameterEdit(const std::string& nodeId, const std::string& parameterId,
                                        bool isDeviceReport)
{
    const std::pair<std::string, std::string> touched(nodeId, parameterId);
    if (lastEditedParameter.first.empty() && lastEditedParameter.second.empty())
    {
        lastEditedParameter = touched;
    }
    else if (lastEditedParameter != touched)
    {
        lastEditedParameter = touched;
        // A report from the device changes which parameter counts as last touched but adds no
        // entry.
        if (!isDeviceReport)
        {
            pushUndo("Parameter changed");
        }
    }
    return true;
}

template <class Value, class Setter>
void SevoDeviceModel::applyParameter(const std::string& nodeId, const std::string& parameterId,
                                     const Value& value, bool isDeviceReport, Setter setter)
{
    // Must come before the setter, because the snapshot it may take has to show the chain without
    // the new value. Changing gain and then treble records the final gain with the old treble.
    noteParameterEdit(nodeId, parameterId, isDeviceReport);
    NodeModel& node = signalChain.nodeModelChainer().nodeModelForId(nodeId);
    const ParameterModelPtr parameter = node.parameterOwner().parameterForId(parameterId).lock();
    if (!parameter)
    {
        return;
    }
    setter(*parameter, value);
    ParameterModelUpdate update;
    // Observers get a copy, so they do not share the live parameter object.
    update.parameter = ParameterModelFactory().makeCopy(parameter);
    // Other edits made in the editor leave updateControl false; reports from the device and bypass
    // changes set it.
    update.updateControl = isDeviceReport || parameterId == bypassId;
    modelObservable.publishParameterUpdate(update);
    // Only the first change after an entry publishes the undo state, since further changes do not
    // alter it.
    if (!parameterChangePending)
    {
        parameterChangePending = true;
        publishUndoRedoState();
    }
}

void SevoDeviceModel::setParameter(const std::string& nodeId, const std::string& parameterId, int32_t value,
                                   bool isDeviceReport)
{
    applyParameter(nodeId, parameterId, value, isDeviceReport,
                   [](ParameterModelBase& p, int32_t v) { p.setIntValue(v); });
}

void SevoDeviceModel::setParameter(const std::string& nodeId, const std::string& parameterId, float value,
                                   bool isDeviceReport)
{
    applyParameter(nodeId, parameterId, value, isDeviceReport,
                   [](ParameterModelBase& p, float v) { p.setFloatValue(v); });
}

void SevoDeviceModel::setParameter(const std::string& nodeId, const std::string& parameterId,
                                   const std::string& value, bool isDeviceReport)
{
    applyParameter(nodeId, parameterId, value, isDeviceReport,
                   [](ParameterModelBase& p, const std::string& v) { p.setTextValue(v); });
}

void SevoDeviceModel::setParameter(const std::string& nodeId, const std::string& parameterId, bool value,
                                   bool isDeviceReport)
{
    applyParameter(nodeId, parameterId, value, isDeviceReport,
                   [](ParameterModelBase& p, bool v) { p.setBoolValue(v); });
}

void SevoDeviceModel::removeNode(const std::string& nodeId)
{
    // The edit goes to a working copy, so if the chainer throws, nothing is assigned, recorded or
    // published. The undo entry is taken after the change, because entries hold the state reached
    // and not the one before it.
    MutableSignalChainModel working(signalChain);
    working.nodeModelChainer().removeNode(nodeId);
    setCurrentSignalChain(working);
    pushUndo("Effect removed");
    publishCurrentSignalChain(signalChain, ChainChangeKind::nodeEdit, nodeId);
}

void SevoDeviceModel::insertNode(const std::string& dspUnitId, const std::string& nodeId,
                                 const std::string& newNodeId, NodeOperation operation, bool fromAmp)
{
    MutableSignalChainModel working(signalChain);
    const NodeModel node = NodeModelFactory::instance().createNodeModel(dspUnitId, family, newNodeId);
    NodeModelChainer& chain = working.nodeModelChainer();
    switch (operation)
    {
    case NodeOperation::insertAfter:
        chain.insertAfter(nodeId, node);
        break;
    case NodeOperation::insertBefore:
        chain.insertBefore(nodeId, node);
        break;
    case NodeOperation::replace:
        chain.replaceNode(nodeId, node);
        break;
    }
    setCurrentSignalChain(working);
    // Without fromAmp the chain changes but gets no entry of its own. Equal old and new ids are
    // captioned as a swap.
    if (fromAmp)
    {
        pushUndo(newNodeId == nodeId ? "Effect swapped" : "Effect added");
    }
    publishCurrentSignalChain(signalChain, ChainChangeKind::nodeEdit, newNodeId);
}

void SevoDeviceModel::insertNodeAfter(const std::string& dspUnitId, const std::string& nodeId,
                                      const std::string& newNodeId, bool fromAmp)
{
    insertNode(dspUnitId, nodeId, newNodeId, NodeOperation::insertAfter, fromAmp);
}

void SevoDeviceModel::insertNodeBefore(const std::string& dspUnitId, const std::string& nodeId,
                                       const std::string& newNodeId, bool fromAmp)
{
    insertNode(dspUnitId, nodeId, newNodeId, NodeOperation::insertBefore, fromAmp);
}

void SevoDeviceModel::replaceNode(const std::string& dspUnitId, const std::string& nodeId,
                                  const std::string& newNodeId, bool fromAmp)
{
    // The replaced node takes its parameters with it, so pending changes get their own entry
    // first; undoing the swap then returns to the edited values.
    if (parameterChangePending)
    {
        pushUndo("Parameter Changed");
    }
    insertNode(dspUnitId, nodeId, newNodeId, NodeOperation::replace, fromAmp);
}

void SevoDeviceModel::moveNode(std::size_t from, std::size_t to)
{
    MutableSignalChainModel working(signalChain);
    working.nodeModelChainer().move(from, to);
    setCurrentSignalChain(working);
    pushUndo("Effect moved");
    publishCurrentSignalChain(signalChain, ChainChangeKind::nodeEdit, std::string());
}

void SevoDeviceModel::captureMarker(const std::string& name)
{
    // The clone freezes the chain, and the flags and slot are kept so that restoreMarker() can
    // choose how to send it back.
    marker = Marker{signalChain.clone(), name, edited.load(), auditioningFlag.load(), presetIndex.load()};
}

// A marker taken with no slot cannot be reloaded (slot -1 would reach the amplifier as slot 0):
// its chain is sent as the current preset instead.
void SevoDeviceModel::restoreMarker()
{
    if (!marker)
    {
        return;
    }
    std::unique_ptr<events::EventBase> event;
    // Auditioning is tested first, so an edited preset under audition still goes back as an
    // audition. An unedited preset from a slot needs only its index. The marker is not reset here,
    // so it can be restored again until something clears it.
    if (marker->auditioning)
    {
        event =
            std::make_unique<events::AuditionPresetEvent>(kvex::toJsonString(marker->signalChain.clone()));
    }
    else if (marker->presetEdited || marker->presetIndex == events::noAmpIndex)
    {
        event =
            std::make_unique<events::CurrentPresetSetEvent>(kvex::toJsonString(marker->signalChain.clone()));
    }
    else
    {
        event = std::make_unique<events::LoadPresetEvent>(marker->presetIndex);
    }
    postToDevice(std::move(event));
}

} // namespace kvex::sevo::model
