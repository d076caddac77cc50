/*
 * Keeps the editor's picture of the amplifier's signal chain and sends the user's edits to the
 * device. When a connection becomes active it subscribes to the device's model; each report is
 * copied on the model's worker, posted to the message thread and applied there to the observable
 * properties and the active record, which holds a chain copy, its node tree and the focus. Edits
 * go the other way through the locked device, and most shown values change only when the device
 * reports back. A factory preset can also be previewed locally, and edits are refused until a
 * chain report or another accepted state ends the preview.
 */
#include "application/model/SignalChain.h"

#include "application/model/DeviceState.h"
#include "application/support/PropertyBinding.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/CurrentSignalChainInfo.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/ParameterModelBase.h"
#include "sevo-sdk/model/ParameterModelUpdate.h"
#include "sevo-sdk/model/PresetListInfo.h"
#include "sevo-sdk/model/PresetNameQZ.h"
#include "sevo-sdk/model/UndoRedoState.h"
#include "sevo-sdk/util/Logging.h"

#include <juce_events/juce_events.h>

#include <stdexcept>
#include <utility>

namespace kvex::sevo::ui
{

namespace
{
// The model's slot numbers carry "none" as all bits set, which is -1 here.
interface::AmpIndex toAmpIndex(std::uint64_t slot)
{
    return static_cast<interface::AmpIndex>(slot);
}

void track(const std::string& event, const connect::SegmentClient::Properties& properties = {})
{
    analytics::client().track(event, properties);
}

// A copy that owns its parameter objects and keeps the chain's family.
model::SignalChainModel ownedCopy(const model::SignalChainModel& chain)
{
    model::MutableSignalChainModel copy(chain);
    // showParameterText and applyParameterUpdate write into these objects with setNormalized, so
    // they must not be those of the published chain, which others read.
    copy.nodeModelChainer().cloneParameters();
    return copy;
}

// A report without a chain counts as not empty.
bool reportsEmptyPreset(const interface::CurrentSignalChainInfo& info)
{
    return info.signalChain && info.signalChain->isEmptyPreset();
}
} // namespace

SignalChain::SignalChain(interface::SevoDeviceConnectionManager& connectionManager, DeviceState& deviceState)
    : SignalChain(connectionManager,
                  ConnectionFacts{deviceState.connected, [&deviceState]
                                  {
                                      // Read at each call, because the family changes with the
                                      // device. The function keeps a reference, so deviceState
                                      // must outlive this object.
                                      return static_cast<std::int32_t>(deviceState.deviceFamily.value);
                                  }})
{
}

SignalChain::SignalChain(interface::SevoDeviceConnectionManager& connectionManager,
                         ConnectionFacts connectionFacts)
    : manager(connectionManager)
    , facts(std::move(connectionFacts))
{
    // Done before subscribing, since the connection callback may run on another thread as soon as
    // it is registered.
    bindDerivedProperties();
    auto& observable = manager.connectionObservable();
    connectionListener = model::ObservableListenerGuard(observable, this);
    // Called on the connecting thread, never later than this object: the guard ends it first and
    // waits for a call in progress. It only touches the device subscription.
    observable.subscribeConnectionActive(this,
                                         [this](const bool& isActive)
                                         {
                                             // A report of false does nothing here: the old
                                             // model's subscriptions stay until another device
                                             // replaces them or the destructor ends them.
                                             if (isActive)
                                             {
                                                 subscribeToDevice();
                                             }
                                         });
}

SignalChain::~SignalChain()
{
    // The connection first, so that no new device subscription can start, then the device's model.
    connectionListener.reset();
    deviceListener.reset();
}

void SignalChain::bindDerivedProperties()
{
    const auto recompute = [this](const bool&)
    {
        recomputeDerived();
    };
    // isSlotPreset is an input as well as a result, so setting it in recomputeDerived starts a
    // nested pass. That ends because the nested pass sets the same value again, which relies on
    // set() staying silent for an unchanged value.
    for (ObservableProperty<bool>* input :
         {&facts.connected, &previewing, &auditioning, &presetEdited, &isEmptyPreset, &isSlotPreset})
    {
        bindings += input->connect(recompute);
    }
    recomputeDerived();
    bindings += bindProperty(isSlotPreset, canDuplicate);
    bindings += bindProperty(isSlotPreset, canRename);
}

// Order matters: isSlotPreset is set before canClear and saveAsRequired read it. For example, when
// connected and auditioning an unedited preset, isSlotPreset is false, canSave true, canClear
// false and saveAsRequired true. In a preview with no audition, editBlocked is true and canSave
// false.
void SignalChain::recomputeDerived()
{
    const bool connected = isConnected();
    editBlocked.set(previewing.value && connected);
    isSlotPreset.set(connected && !previewing.value && !auditioning.value);
    canSave.set(connected && ((presetEdited.value && !previewing.value) || auditioning.value));
    canClear.set(isSlotPreset.value && (!isEmptyPreset.value || presetEdited.value));
    saveAsRequired.set(!isSlotPreset.value || isEmptyPreset.value || auditioning.value);
}

// Null when there is no device. The returned pointer keeps the device alive while the caller uses
// it, so callers should hold it for the whole operation.
std::shared_ptr<interface::SevoDeviceBase> SignalChain::lockDevice() const
{
    return manager.currentDevice().lock();
}

// For methods that handle a missing device in the same catch as their other failures.
std::shared_ptr<interface::SevoDeviceBase> SignalChain::requireDevice() const
{
    auto device = lockDevice();
    if (!device)
    {
        throw std::runtime_error("could not lock currentSevoDevice");
    }
    return device;
}

// Returns true when the caller must stop. During a preview the chain shown is not the one on the
// amplifier, so an edit would hit a node the user does not see. Methods that edit call this before
// touching the device.
bool SignalChain::refuseWhileBlocked()
{
    if (!editBlocked.value)
    {
        return false;
    }
    editRefused.emit();
    return true;
}

// Emits for each store, even if the new record equals the old one.
void SignalChain::storeActive(Active record)
{
    active.value = std::move(record);
    active.changed.emit(active.value);
}

// No property is changed here; the device's reports bring the new slot, name and chain.
void SignalChain::loadPreset(AmpIndex slot)
{
    if (const auto device = lockDevice())
    {
        device->loadPreset(slot);
    }
}

// Takes one of two paths. With autoAudition on, or without a connection, the preset is staged and
// sent to the device if there is one; otherwise it is only previewed from a local copy.
void SignalChain::auditionFactoryPreset(AmpIndex factoryIndex)
{
    if (autoAudition.value || !isConnected())
    {
        // Staged first, because auditionStagedPreset does nothing otherwise. Without a device the
        // index stays staged for a later call, until setActive clears it.
        staged = true;
        stagedIndex = factoryIndex;
        auditionStagedPreset();
        if (!isConnected())
        {
            return;
        }
        if (const auto device = lockDevice())
        {
            stagedIndex = factoryIndex;
            const auto& presets = device->factoryPresets().signalChainModels();
            const model::SignalChainModel& preset = presets.at(static_cast<std::size_t>(factoryIndex));
            track(
                "Factory Preset Auditioned",
                {{"audition_mode", "auto"}, {"preset_name", preset.presetInfo().presetName().displayName()}});
        }
        return;
    }

    // Preview: shown here, nothing sent. The record gets a deep copy, so nothing written into it
    // reaches the device's own factory presets, which its worker reads.
    const auto device = lockDevice();
    if (!device)
    {
        return;
    }
    stagedIndex = factoryIndex;
    const auto& presets = device->factoryPresets().signalChainModels();
    // at() throws for an index outside the list, -1 included, since the cast makes that a huge
    // number. Copy and tree are both made before the record or a property changes, so a failure
    // leaves the chain shown as it was.
    const model::SignalChainModel preset = presets.at(static_cast<std::size_t>(factoryIndex)).clone();
    NodeTree tree = NodeTree::fromSignalChain(preset);
    activeIndex.set(factoryIndex);
    presetName.set(makePresetName(preset.presetInfo().presetName()));
    // The preview starts with no focused node. isEmptyPreset and lastIndex are left alone and go
    // on describing the last chain report.
    storeActive(Active{preset, std::move(tree), std::string()});
    presetEdited.set(false);
    auditioning.set(false);
    // From here recomputeDerived blocks edits while connected. The preset stays staged, so
    // auditionStagedPreset can still send it.
    previewing.set(true);
    staged = true;
    chainStateChanged.emit();
}

// True means the device took the request without throwing; the audition shows up later as a
// report. Failures are logged and returned as false, so that savePresetAs can stop.
bool SignalChain::auditionStaged(interface::SevoDeviceBase& device)
{
    try
    {
        device.auditionFactoryPreset(stagedIndex);
        return true;
    }
    catch (const std::exception& error)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::SignalChain::auditionStagedPreset",
                 "Failed to load staged preset: {}", error.what());
        track("Error - Load Factory Preset");
        return false;
    }
}

// Staging is not cleared here but in setActive, so a failed attempt can be repeated.
void SignalChain::auditionStagedPreset()
{
    if (!staged)
    {
        return;
    }
    if (const auto device = lockDevice())
    {
        auditionStaged(*device);
    }
}

void SignalChain::setParameter(const std::string& dspUnitId, const std::string& nodeId,
                               const std::string& parameterId, double normalized)
{
    if (refuseWhileBlocked())
    {
        return;
    }
    if (const auto device = lockDevice())
    {
        // The device gets the value first; if that throws, the label keeps its old text. The
        // control's stored value is not written here, only by applyParameterUpdate.
        device->setParameter(dspUnitId, nodeId, parameterId, normalized);
        showParameterText(nodeId, parameterId, normalized);
    }
}

void SignalChain::showParameterText(const std::string& nodeId, const std::string& parameterId,
                                    double normalized)
{
    // The value has already gone to the device, so a node or parameter missing from the record
    // costs only the label update and a warning.
    try
    {
        auto& entry = active.value.nodeTree.nodeForId(nodeId).paramterForId(parameterId);
        const auto& node = active.value.signalChainModel.nodeModelChainer().nodeModelForId(nodeId);
        const auto parameter = node.parameterOwner().parameterForId(parameterId).lock();
        if (!parameter)
        {
            return;
        }
        // The record's own copy formats the text as the model will: the label shows it with the
        // step, and the model's update of the same text changes nothing.
        parameter->setNormalized(normalized);
        entry.text = juce::String(juce::CharPointer_UTF8(parameter->displayText().c_str()));
    }
    catch (const std::exception& error)
    {
        SEVO_LOG(spdlog::level::warn, "kvex::sevo::ui::SignalChain::showParameterText", "{} {}: {}", nodeId,
                 parameterId, error.what());
    }
}

interface::ParsedParameterValue SignalChain::parseParameterEntry(const std::string& dspUnitId,
                                                                 const std::string& parameterId,
                                                                 const std::string& text)
{
    if (const auto device = lockDevice())
    {
        return device->parseParameterValue(dspUnitId, parameterId, text);
    }
    // Without a device the result is a default-made value.
    return {};
}

std::string SignalChain::parameterUnits(const std::string& dspUnitId, const std::string& parameterId)
{
    if (const auto device = lockDevice())
    {
        return device->parameterUnits(dspUnitId, parameterId);
    }
    return {};
}

int SignalChain::parameterEntryKind(const std::string& dspUnitId, const std::string& parameterId)
{
    if (const auto device = lockDevice())
    {
        return device->parameterValueType(dspUnitId, parameterId);
    }
    return 4;
}

// Sends the opposite of the state the tree shows: a node shown as not bypassed sends true. A
// missing device or node ends in the log, and a node without bypass is left alone.
void SignalChain::bypassNode(const std::string& nodeId)
{
    if (refuseWhileBlocked())
    {
        return;
    }
    try
    {
        const auto device = requireDevice();
        const auto& node = active.value.signalChainModel.nodeModelChainer().nodeModelForId(nodeId);
        if (!node.hasBypass())
        {
            return;
        }
        const bool bypassed = active.value.nodeTree.nodeForId(nodeId).bypass().getValue();
        // The tree follows when the device reports the new value.
        device->setBypass(nodeId, !bypassed);
    }
    catch (const std::exception& error)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::SignalChain::bypassNode", "could not bypass node {} {}",
                 nodeId, error.what());
    }
}

void SignalChain::removeNode(const std::string& nodeId)
{
    if (refuseWhileBlocked())
    {
        return;
    }
    try
    {
        const auto device = requireDevice();
        // Noted before the request goes out, so that closePendingRemoval can match the report by
        // node and device. A second removal replaces the note of the first.
        pendingRemoval = PendingRemoval{nodeId, device};
        // Deleting is preferred; a device that can only replace gets the pass-through unit in the
        // node's place. If neither is supported, the throw below also clears the note.
        if (device->supportsDeleteNode(nodeId))
        {
            device->deleteNode(nodeId);
        }
        else if (device->supportsReplaceNode(nodeId))
        {
            device->replaceNode(passthruUnitId, nodeId);
        }
        else
        {
            throw std::runtime_error("Amp doesn't support delete or replace node!");
        }
    }
    catch (const std::exception& error)
    {
        pendingRemoval.reset();
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::SignalChain::removeNode", "could not remove node {} {}",
                 nodeId, error.what());
    }
}

// Changes nothing on the device: it gathers what a listener needs to know about the node and asks
// for a swap.
void SignalChain::swapNode(const std::string& nodeId)
{
    if (refuseWhileBlocked())
    {
        return;
    }
    NodeState state;
    try
    {
        const auto& node = active.value.signalChainModel.nodeModelChainer().nodeModelForId(nodeId);
        state = NodeState{nodeId, node.corvaneId(), node.isPassthru(), node.isAmp()};
    }
    catch (const std::exception& error)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::SignalChain::swapNode",
                 "could not find node model for {} {}", nodeId, error.what());
        return;
    }
    // Emitted outside the try, so that an exception from a listener is not logged as a missing
    // node.
    swapRequested.emit(state);
}

void SignalChain::setFocusedNode(const std::string& nodeId)
{
    // Returning on an unchanged id keeps a listener that sets the focus again from looping. The
    // focus is kept here only and not sent to the device.
    if (active.value.focusedNodeId == nodeId)
    {
        return;
    }
    active.value.focusedNodeId = nodeId;
    active.changed.emit(active.value);
}

void SignalChain::savePreset()
{
    // A preset without a slot of its own, or an empty one, needs a target and name from the user,
    // so this only raises the request; savePresetAs does the saving.
    if (saveAsRequired.value)
    {
        requestSaveAs();
        return;
    }
    if (const auto device = lockDevice())
    {
        device->saveCurrentPreset();
    }
    track("Preset Saved");
}

void SignalChain::savePresetAs(AmpIndex slot, const std::string& name)
{
    if (const auto device = lockDevice())
    {
        // A previewed preset is not on the amplifier yet: audition it first, so that the device,
        // which keeps the order of its operations, saves the preset the user sees.
        if (previewing.value && !auditionStaged(*device))
        {
            // Saving now would store the chain still on the amplifier under the name chosen for
            // the previewed one.
            return;
        }
        device->saveCurrentPresetTo(slot, name);
    }
    track("Preset Saved");
}

void SignalChain::requestSaveAs()
{
    saveAsRequested.emit(activeIndex.value, auditioning.value);
}

SignalChain::PresetNamePtr SignalChain::makePresetName(const interface::PresetName& name) const
{
    const std::int32_t family = facts.deviceFamily();
    // Families 2 and 3 get a PresetNameQZ, other values a plain PresetName. The type is fixed at
    // creation, so a name made before a family change is not converted.
    if (family == 2 || family == 3)
    {
        return std::make_shared<interface::PresetNameQZ>(name);
    }
    return std::make_shared<interface::PresetName>(name);
}

void SignalChain::setActive(AmpIndex slot, const interface::PresetName& name, bool edited, bool isAuditioning)
{
    // No slot and no audition means there is nothing to show, so the report is ignored. An
    // audition is accepted even with slot -1.
    if (slot == -1 && !isAuditioning)
    {
        return;
    }
    activeIndex.set(slot);
    presetName.set(makePresetName(name));
    presetEdited.set(edited);
    // Set before previewing is cleared. In the other order, a preview turning into an audition
    // would for a moment have both flags false and show isSlotPreset as true.
    auditioning.set(isAuditioning);
    previewing.set(false);
    // The device's state replaces whatever was staged, so a later auditionStagedPreset sends
    // nothing.
    staged = false;
    chainStateChanged.emit();
}

void SignalChain::subscribeToDevice()
{
    const auto device = lockDevice();
    if (!device)
    {
        return;
    }
    auto& observable = device->modelObservable();
    // Ends the subscriptions on the model subscribed to before, so a replaced device's model never
    // reaches this object again.
    deviceListener = model::ObservableListenerGuard(observable, this);

    // Each callback runs on the model's worker: it only copies the value and posts it.
    const std::weak_ptr<AliveToken> token = alive;
    // Turns a change into a message-thread call that is dropped when the token has expired. The
    // token is locked only there, not on the worker, and held while the change is applied.
    const auto post = [token](auto apply)
    {
        juce::MessageManager::callAsync(
            [token, apply = std::move(apply)]
            {
                if (const auto owner = token.lock())
                {
                    apply(*owner->chain);
                }
            });
    };
    // The callbacks below must capture values, not references: the reported object may be gone by
    // the time the posted call runs.
    observable.subscribePresetEdited(this,
                                     [post](const bool& edited)
                                     {
                                         post(
                                             [edited](SignalChain& chain)
                                             {
                                                 chain.presetEdited.set(edited);
                                                 chain.chainStateChanged.emit();
                                             });
                                     });
    observable.subscribeAuditioning(this,
                                    [post](const bool& isAuditioning)
                                    {
                                        post(
                                            [isAuditioning](SignalChain& chain)
                                            {
                                                chain.auditioning.set(isAuditioning);
                                                chain.chainStateChanged.emit();
                                            });
                                    });
    observable.subscribeCurrentSignalChain(
        this, [post](const interface::CurrentSignalChainInfo& info)
        { post([info](SignalChain& chain) { chain.onCurrentSignalChainInfo(info); }); });
    observable.subscribePresetListInfo(this,
                                       [post](const interface::PresetListInfo& info) {
                                           post([info](SignalChain& chain) { chain.onPresetListInfo(info); });
                                       });
    // Undo and redo flags are set on their own, without chainStateChanged.
    observable.subscribeUndoRedoState(this,
                                      [post](const interface::UndoRedoState& state)
                                      {
                                          post(
                                              [state](SignalChain& chain)
                                              {
                                                  chain.canUndo.set(state.canUndo);
                                                  chain.canRedo.set(state.canRedo);
                                              });
                                      });
}

void SignalChain::onPresetListInfo(const interface::PresetListInfo& info)
{
    // A preview ends with a chain report only: the list report carries no chain, and ending the
    // preview here would leave the factory chain shown as if it were the amplifier's.
    if (previewing.value)
    {
        return;
    }
    // Auditioning is passed as false, so a list report with a valid slot also ends an audition
    // shown here, while one with slot -1 changes nothing.
    setActive(toAmpIndex(info.currentPresetIndex), info.presetName, info.presetEdited, false);
}

void SignalChain::onCurrentSignalChainInfo(const interface::CurrentSignalChainInfo& info)
{
    const AmpIndex slot = toAmpIndex(info.currentPresetIndex);
    if (slot == -1 && !info.auditioning)
    {
        return;
    }
    // The record owns a deep copy: the published chain is shared read-only with other receivers.
    Active record;
    // Without a chain in the report, the record keeps a default-made one and the tree is built
    // from that.
    if (info.signalChain)
    {
        record.signalChainModel = ownedCopy(*info.signalChain);
    }
    // The tree is built before a property is touched, so a report dropped here leaves the shown
    // state whole.
    try
    {
        record.nodeTree = NodeTree::fromSignalChain(record.signalChainModel);
    }
    catch (const std::exception& error)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::SignalChain::onCurrentSignalChainInfo",
                 "chain report dropped: {}", error.what());
        return;
    }

    if (info.presetLoaded && !info.auditioning)
    {
        track("Preset Loaded");
    }
    // Both values are read before setActive and storeActive overwrite what they are taken from.
    const std::string previousFocus = active.value.focusedNodeId;
    const bool firstAuditionReport = info.auditioning && !auditioning.value;
    // An undo report names no node, and the first report of an audition should not move the focus.
    // With node A focused, a report of "undo" keeps A.
    record.focusedNodeId =
        (info.focusNodeId == "undo" || firstAuditionReport) ? previousFocus : info.focusNodeId;

    const model::SignalChainModel& reported = record.signalChainModel;
    // Emits chainStateChanged before the new record is stored, so its listeners still find the
    // previous chain in active.
    setActive(slot, reported.presetInfo().presetName(), info.presetEdited, info.auditioning);

    // A new slot always takes the reported state, the same slot only when unedited. If slot 5 is
    // empty and the user adds a node, the edited report leaves isEmptyPreset true and Save still
    // asks for a name; an unedited report with the filled chain then sets it to false.
    if (slot != lastIndex)
    {
        isEmptyPreset.set(reportsEmptyPreset(info));
        lastIndex = slot;
    }
    else if (!info.presetEdited)
    {
        isEmptyPreset.set(reportsEmptyPreset(info));
    }

    // The reference reported points into record, so it must not be used after this move.
    storeActive(std::move(record));
    // Compares the reported id, not the one kept, so an undo report also emits although the focus
    // stays. It comes after the store, so listeners read the new record.
    if (info.focusNodeId != previousFocus)
    {
        focusMoved.emit();
    }
    closePendingRemoval(info);
}

// Tells the device that the removal is complete once its own report has come back. Until then the
// note survives unrelated reports.
void SignalChain::closePendingRemoval(const interface::CurrentSignalChainInfo& info)
{
    if (!pendingRemoval)
    {
        return;
    }
    const auto device = lockDevice();
    // Another device, or a load (which restarts the history), leaves nothing to close.
    if (!device || device != pendingRemoval->device.lock() || info.presetLoaded)
    {
        pendingRemoval.reset();
        return;
    }
    // Only the report of the removal itself closes it; reports of other changes may come first.
    if (info.focusNodeId != pendingRemoval->nodeId)
    {
        return;
    }
    // Cleared before the call, so that one removal is completed once only.
    pendingRemoval.reset();
    device->userActionComplete(removeCaption);
}

void SignalChain::applyParameterUpdate(const model::ParameterModelUpdate& update)
{
    // During a preview the record holds a factory chain, which the amplifier's updates do not
    // belong to.
    if (previewing.value || !update.parameter)
    {
        return;
    }
    const model::ParameterModelBase& reported = *update.parameter;
    // Entry and target are both found before either is written, so text and model change together
    // or not at all. The pointer leads into active and is valid only while that record is not
    // replaced.
    ParameterEntry* entry = nullptr;
    std::shared_ptr<model::ParameterModelBase> target;
    try
    {
        entry = &active.value.nodeTree.nodeForId(reported.nodeId()).paramterForId(reported.controlId());
        const auto& node = active.value.signalChainModel.nodeModelChainer().nodeModelForId(reported.nodeId());
        target = node.parameterOwner().parameterForId(reported.controlId()).lock();
        if (!target)
        {
            throw std::runtime_error("parameter not in the chain");
        }
    }
    catch (const std::exception& error)
    {
        // Typically published for a chain that has been replaced since.
        SEVO_LOG(spdlog::level::warn, "kvex::sevo::ui::SignalChain::applyParameterUpdate",
                 "update for {} {} dropped: {}", reported.nodeId(), reported.controlId(), error.what());
        return;
    }
    const double position = reported.normalizedValue();
    entry->text = juce::String(juce::CharPointer_UTF8(reported.displayText().c_str()));
    target->setNormalized(position);
    // Without updateControl only the text and the record's parameter follow: a control at 0.4
    // stays there while the text shows the reported 0.5.
    if (update.updateControl)
    {
        // Bypass is stored as a boolean, the form in which bypassNode reads it back; other
        // parameters store their normalized position.
        if (reported.controlId() == NodeObject::bypassId)
        {
            entry->value = reported.boolValue();
        }
        else
        {
            entry->value = position;
        }
    }
}

} // namespace kvex::sevo::ui
