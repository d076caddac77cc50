/*
 * Routes each change of the mirrored device state through a subject of its own. A publish method
 * hands its value to the subject on the calling thread; the matching subscribe method passes
 * subject, owner key and callback to subscribeTo. Whether a new subscriber hears the current value
 * at once depends on the subject's type in the header, ReplaySubject or Subject, and not on the
 * code here. Nothing here compares a value with the one before it. publishConnectionStatus is the
 * exception to the one-to-one pattern: it feeds two subjects and is the only method that takes
 * connectionPairMutex.
 */
#include "sevo-sdk/model/SevoDeviceModelObservable.h"

#include "sevo-sdk/model/PresetListModel.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <utility>

namespace kvex::sevo::model
{

namespace
{

// The model starts with an empty chain of the unknown family, no slot, and an empty list.
interface::CurrentSignalChainInfo initialChain()
{
    // The subject replays, so a subscriber that arrives before the first publish receives this
    // value and finds a real, non-null chain in it.
    interface::CurrentSignalChainInfo info;
    info.signalChain = std::make_shared<const SignalChainModel>();
    return info;
}

} // namespace

// Both subjects must hold a value from the start; a ReplaySubject made by its default constructor
// would stay silent until the first publish. The header only forward-declares PresetListModel, so
// its first object has to be made here, where the type is complete.
SevoDeviceModelObservable::SevoDeviceModelObservable()
    : currentSignalChain(initialChain())
    , presetList(std::make_shared<const PresetListModel>())
{
}

void SevoDeviceModelObservable::publishPresetEdited(bool value)
{
    presetEdited.publish(value);
}

void SevoDeviceModelObservable::subscribePresetEdited(OwnerKey owner, Callback<bool> callback)
{
    subscribeTo(presetEdited, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishPresetListInfo(const interface::PresetListInfo& value)
{
    presetListInfo.publish(value);
}

// The subject replays, so the callback can run before this call returns, on the subscribing
// thread. Whatever it uses must be ready beforehand.
void SevoDeviceModelObservable::subscribePresetListInfo(OwnerKey owner,
                                                        Callback<interface::PresetListInfo> callback)
{
    subscribeTo(presetListInfo, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishCurrentSignalChain(const interface::CurrentSignalChainInfo& value)
{
    currentSignalChain.publish(value);
}

void SevoDeviceModelObservable::subscribeCurrentSignalChain(
    OwnerKey owner, Callback<interface::CurrentSignalChainInfo> callback)
{
    subscribeTo(currentSignalChain, owner, std::move(callback));
}

// Updates go through a plain Subject, which keeps nothing: one published before a subscriber
// arrives is not repeated to it.
void SevoDeviceModelObservable::publishParameterUpdate(const ParameterModelUpdate& value)
{
    parameterUpdate.publish(value);
}

void SevoDeviceModelObservable::subscribeParameterUpdate(OwnerKey owner,
                                                         Callback<ParameterModelUpdate> callback)
{
    subscribeTo(parameterUpdate, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishTapTime(const interface::TapTimeChanged& value)
{
    tapTime.publish(value);
}

void SevoDeviceModelObservable::subscribeTapTime(OwnerKey owner, Callback<interface::TapTimeChanged> callback)
{
    subscribeTo(tapTime, owner, std::move(callback));
}

// Only the shared pointer is passed on, so subscribers look at the very list object the caller
// published.
void SevoDeviceModelObservable::publishPresetList(const PublishedPresetList& value)
{
    presetList.publish(value);
}

void SevoDeviceModelObservable::subscribePresetList(OwnerKey owner, Callback<PublishedPresetList> callback)
{
    subscribeTo(presetList, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishUsbGain(float value)
{
    usbGain.publish(value);
}

void SevoDeviceModelObservable::subscribeUsbGain(OwnerKey owner, Callback<float> callback)
{
    subscribeTo(usbGain, owner, std::move(callback));
}

// Not replayed: a subscriber that arrives while a modal state is active learns of it only from the
// next publish.
void SevoDeviceModelObservable::publishModalState(const interface::ModalState& value)
{
    modalState.publish(value);
}

void SevoDeviceModelObservable::subscribeModalState(OwnerKey owner, Callback<interface::ModalState> callback)
{
    subscribeTo(modalState, owner, std::move(callback));
}

// Touches this subject alone and does not take connectionPairMutex. To keep connected and
// disconnected opposite, go through publishConnectionStatus.
void SevoDeviceModelObservable::publishConnected(bool value)
{
    connected.publish(value);
}

void SevoDeviceModelObservable::subscribeConnected(OwnerKey owner, Callback<bool> callback)
{
    subscribeTo(connected, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishAuditioning(bool value)
{
    auditioning.publish(value);
}

void SevoDeviceModelObservable::subscribeAuditioning(OwnerKey owner, Callback<bool> callback)
{
    subscribeTo(auditioning, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishQASlots(const interface::QASlots& value)
{
    qaSlots.publish(value);
}

void SevoDeviceModelObservable::subscribeQASlots(OwnerKey owner, Callback<interface::QASlots> callback)
{
    subscribeTo(qaSlots, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishFirmwareVersion(const std::string& value)
{
    firmwareVersion.publish(value);
}

void SevoDeviceModelObservable::subscribeFirmwareVersion(OwnerKey owner, Callback<std::string> callback)
{
    subscribeTo(firmwareVersion, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishBackupRestoreState(const interface::BackupRestoreState& value)
{
    backupRestoreState.publish(value);
}

void SevoDeviceModelObservable::subscribeBackupRestoreState(OwnerKey owner,
                                                            Callback<interface::BackupRestoreState> callback)
{
    subscribeTo(backupRestoreState, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishUndoRedoState(const interface::UndoRedoState& value)
{
    undoRedoState.publish(value);
}

void SevoDeviceModelObservable::subscribeUndoRedoState(OwnerKey owner,
                                                       Callback<interface::UndoRedoState> callback)
{
    subscribeTo(undoRedoState, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishFirmwareCompatibility(interface::FirmwareCompatibility value)
{
    firmwareCompatibility.publish(value);
}

void SevoDeviceModelObservable::subscribeFirmwareCompatibility(
    OwnerKey owner, Callback<interface::FirmwareCompatibility> callback)
{
    subscribeTo(firmwareCompatibility, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishDisconnected(bool value)
{
    disconnected.publish(value);
}

void SevoDeviceModelObservable::subscribeDisconnected(OwnerKey owner, Callback<bool> callback)
{
    subscribeTo(disconnected, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishClosing(bool value)
{
    closing.publish(value);
}

// A closing already published is not replayed, so a subscriber has to register before it happens.
void SevoDeviceModelObservable::subscribeClosing(OwnerKey owner, Callback<bool> callback)
{
    subscribeTo(closing, owner, std::move(callback));
}

void SevoDeviceModelObservable::publishUnsupportedMessage(std::int32_t value)
{
    unsupportedMessage.publish(value);
}

void SevoDeviceModelObservable::subscribeUnsupportedMessage(OwnerKey owner, Callback<std::int32_t> callback)
{
    subscribeTo(unsupportedMessage, owner, std::move(callback));
}

// Both stamps are taken under one lock, so the pairs are ordered alike on both subjects; the
// deliveries run without it.
void SevoDeviceModelObservable::publishConnectionStatus(bool isConnected)
{
    // Without the lock, thread A publishing true and thread B publishing false could stamp
    // connected as A, B but disconnected as B, A. Both subjects would then end with false.
    std::unique_lock<std::mutex> lock(connectionPairMutex);
    const auto connectedPublication = connected.stamp(isConnected);
    const auto disconnectedPublication = disconnected.stamp(!isConnected);
    // Callbacks run on this thread during deliver. One that called publishConnectionStatus again
    // would otherwise lock a non-recursive mutex its own thread already holds.
    lock.unlock();
    util::Subject<bool>::deliver(connectedPublication);
    util::Subject<bool>::deliver(disconnectedPublication);
}

} // namespace kvex::sevo::model
