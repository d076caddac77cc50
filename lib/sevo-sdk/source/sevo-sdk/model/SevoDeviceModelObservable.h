#pragma once

#include "sevo-sdk/model/BackupRestoreState.h"
#include "sevo-sdk/model/CurrentSignalChainInfo.h"
#include "sevo-sdk/model/FirmwareCompatibility.h"
#include "sevo-sdk/model/ModalState.h"
#include "sevo-sdk/model/ModelObservable.h"
#include "sevo-sdk/model/ParameterModelUpdate.h"
#include "sevo-sdk/model/PresetListInfo.h"
#include "sevo-sdk/model/QASlots.h"
#include "sevo-sdk/model/TapTimeChanged.h"
#include "sevo-sdk/model/UndoRedoState.h"
#include "sevo-sdk/util/ReplaySubject.h"
#include "sevo-sdk/util/Subject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace kvex::sevo::model
{

class PresetListModel;

/// The preset list as published, never null and never changed once published: its slots hold
/// read-only clones that later lists share for the slots that did not change.
using PublishedPresetList = std::shared_ptr<const PresetListModel>;

/// Every change of the device model's mirrored state, as values on subjects. Callbacks run on
/// the publishing thread; replaying subjects hand a new subscriber the latest value at once.
class SevoDeviceModelObservable : public ModelObservable
{
public:
    template <class T>
    using Callback = std::function<void(const T&)>;

    SevoDeviceModelObservable();

    void publishPresetEdited(bool edited);
    void subscribePresetEdited(OwnerKey owner, Callback<bool> callback);

    void publishPresetListInfo(const interface::PresetListInfo& info);
    void subscribePresetListInfo(OwnerKey owner, Callback<interface::PresetListInfo> callback);

    void publishCurrentSignalChain(const interface::CurrentSignalChainInfo& info);
    void subscribeCurrentSignalChain(OwnerKey owner, Callback<interface::CurrentSignalChainInfo> callback);

    void publishParameterUpdate(const ParameterModelUpdate& update);
    void subscribeParameterUpdate(OwnerKey owner, Callback<ParameterModelUpdate> callback);

    void publishTapTime(const interface::TapTimeChanged& tapTime);
    void subscribeTapTime(OwnerKey owner, Callback<interface::TapTimeChanged> callback);

    void publishPresetList(const PublishedPresetList& list);
    void subscribePresetList(OwnerKey owner, Callback<PublishedPresetList> callback);

    void publishUsbGain(float gainDb);
    void subscribeUsbGain(OwnerKey owner, Callback<float> callback);

    void publishModalState(const interface::ModalState& state);
    void subscribeModalState(OwnerKey owner, Callback<interface::ModalState> callback);

    void publishConnected(bool connected);
    void subscribeConnected(OwnerKey owner, Callback<bool> callback);

    void publishAuditioning(bool auditioning);
    void subscribeAuditioning(OwnerKey owner, Callback<bool> callback);

    void publishQASlots(const interface::QASlots& slots);
    void subscribeQASlots(OwnerKey owner, Callback<interface::QASlots> callback);

    void publishFirmwareVersion(const std::string& version);
    void subscribeFirmwareVersion(OwnerKey owner, Callback<std::string> callback);

    void publishBackupRestoreState(const interface::BackupRestoreState& state);
    void subscribeBackupRestoreState(OwnerKey owner, Callback<interface::BackupRestoreState> callback);

    void publishUndoRedoState(const interface::UndoRedoState& state);
    void subscribeUndoRedoState(OwnerKey owner, Callback<interface::UndoRedoState> callback);

    void publishFirmwareCompatibility(interface::FirmwareCompatibility compatibility);
    void subscribeFirmwareCompatibility(OwnerKey owner, Callback<interface::FirmwareCompatibility> callback);

    void publishDisconnected(bool disconnected);
    void subscribeDisconnected(OwnerKey owner, Callback<bool> callback);

    void publishClosing(bool closing);
    void subscribeClosing(OwnerKey owner, Callback<bool> callback);

    void publishUnsupportedMessage(std::int32_t kind);
    void subscribeUnsupportedMessage(OwnerKey owner, Callback<std::int32_t> callback);

    /// connected = value, then disconnected = not value, as one pair: pairs published by two
    /// threads at once keep the same order on both subjects, so every subscriber of either ends
    /// with the values of the same, last pair.
    void publishConnectionStatus(bool connected);

private:
    util::ReplaySubject<bool> presetEdited{false};
    util::ReplaySubject<interface::PresetListInfo> presetListInfo{interface::PresetListInfo{}};
    util::ReplaySubject<interface::CurrentSignalChainInfo> currentSignalChain;
    util::Subject<ParameterModelUpdate> parameterUpdate;
    util::Subject<interface::TapTimeChanged> tapTime;
    util::ReplaySubject<PublishedPresetList> presetList;
    util::ReplaySubject<float> usbGain{0.0F};
    util::Subject<interface::ModalState> modalState;
    util::Subject<bool> connected;
    util::ReplaySubject<bool> auditioning{false};
    util::ReplaySubject<interface::QASlots> qaSlots{interface::QASlots{}};
    util::ReplaySubject<std::string> firmwareVersion{std::string()};
    util::Subject<interface::BackupRestoreState> backupRestoreState;
    util::ReplaySubject<interface::UndoRedoState> undoRedoState{interface::UndoRedoState{}};
    // No verdict until the amplifier's version has been checked: a subscriber hears nothing
    // before that.
    util::ReplaySubject<interface::FirmwareCompatibility> firmwareCompatibility;
    util::Subject<bool> disconnected;
    util::Subject<bool> closing;
    util::Subject<std::int32_t> unsupportedMessage;

    std::mutex connectionPairMutex;
};

} // namespace kvex::sevo::model
