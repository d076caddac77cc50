/*
 * Adapts the concrete device model to the interface that devices and the connection manager use.
 * The model is held by value, so references to it or its observable are valid only while this
 * object lives. Code that knows the concrete type can reach the whole model, other code just the
 * interface.
 */
#pragma once

#include "sevo-sdk/interface/IDeviceModelAccess.h"
#include "sevo-sdk/model/SevoDeviceModel.h"

#include <cstdint>

namespace kvex::sevo::interface
{

/// The device's own model, seen through what the device, its handler, the connection manager
/// and a restore need of it.
class SevoDeviceModelAccess : public IDeviceModelAccess
{
public:
    explicit SevoDeviceModelAccess(std::int32_t deviceFamily);

    // Not part of the interface, so only holders of the concrete type can call it.
    model::SevoDeviceModel& model() { return deviceModel; }

    void postEvent(std::unique_ptr<events::EventBase> event) override;
    void postNodeReplaced(const std::string& nodeId, const std::string& newNodeId,
                          const std::string& dspUnitId) override;
    void publishConnected(bool connected) override;
    void publishDisconnected(bool disconnected) override;
    void publishClosing(bool closing) override;

    // Can be -1 for no slot, so test it before using it as an index.
    AmpIndex currentPresetIndex() const override;
    std::vector<std::unique_ptr<events::ShiftPresetEvent>>
    makeShiftEvents(const std::vector<AmpIndex>& selection, AmpIndex target) const override;
    void setDeviceEventHandler(SevoDeviceBaseEventHandler* handler) override;

    void subscribeFirmwareVersion(OwnerKey owner, Callback<std::string> callback) override;
    void subscribeConnected(OwnerKey owner, Callback<bool> callback) override;
    void subscribeFirmwareCompatibility(OwnerKey owner, Callback<FirmwareCompatibility> callback) override;
    void subscribeClosing(OwnerKey owner, Callback<bool> callback) override;
    void subscribeModalState(OwnerKey owner, Callback<ModalState> callback) override;
    void unsubscribe(OwnerKey owner) override;
    // The same observable that the subscribe and publish methods here use, so both routes reach
    // the same subscribers.
    model::SevoDeviceModelObservable& modelObservable() override { return deviceModel.observable(); }
    void publishFirmwareCompatibility(FirmwareCompatibility compatibility) override;
    void publishModalState(const ModalState& state) override;
    void publishBackupRestoreState(const BackupRestoreState& state) override;

private:
    // Built with the family at construction and never exchanged; another family needs a new
    // object.
    model::SevoDeviceModel deviceModel;
};

} // namespace kvex::sevo::interface
