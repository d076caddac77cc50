#pragma once

#include "sevo-sdk/events/ShiftPresetEvent.h"
#include "sevo-sdk/interface/IDeviceModelSink.h"
#include "sevo-sdk/model/AmpIndex.h"
#include "sevo-sdk/model/BackupRestoreState.h"
#include "sevo-sdk/model/FirmwareCompatibility.h"
#include "sevo-sdk/model/ModalState.h"
#include "sevo-sdk/model/SevoDeviceModelObservable.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::interface
{

class SevoDeviceBaseEventHandler;

/// What the device object, the connection manager and a restore need of the device model beyond
/// what the handler needs: the current slot, the move planner, where the model posts its own
/// amplifier-bound events, and the subjects they follow or publish on. Subscriptions are filed
/// under an owner key and ended together.
class IDeviceModelAccess : public IDeviceModelSink
{
public:
    using OwnerKey = const void*;
    template <class T>
    using Callback = std::function<void(const T&)>;

    virtual AmpIndex currentPresetIndex() const = 0;
    /// The ordered shifts that move the selected slots to the target; empty when nothing moves.
    virtual std::vector<std::unique_ptr<events::ShiftPresetEvent>>
    makeShiftEvents(const std::vector<AmpIndex>& selection, AmpIndex target) const = 0;
    /// Null detaches, before the handler goes.
    virtual void setDeviceEventHandler(SevoDeviceBaseEventHandler* handler) = 0;

    /// Replays the latest version (empty at first), then every version the amplifier reports.
    virtual void subscribeFirmwareVersion(OwnerKey owner, Callback<std::string> callback) = 0;
    virtual void subscribeConnected(OwnerKey owner, Callback<bool> callback) = 0;
    virtual void subscribeFirmwareCompatibility(OwnerKey owner, Callback<FirmwareCompatibility> callback) = 0;
    virtual void subscribeClosing(OwnerKey owner, Callback<bool> callback) = 0;
    virtual void subscribeModalState(OwnerKey owner, Callback<ModalState> callback) = 0;
    virtual void unsubscribe(OwnerKey owner) = 0;
    /// Where every value the model publishes can be followed.
    virtual model::SevoDeviceModelObservable& modelObservable() = 0;

    virtual void publishFirmwareCompatibility(FirmwareCompatibility compatibility) = 0;
    virtual void publishModalState(const ModalState& state) = 0;
    virtual void publishBackupRestoreState(const BackupRestoreState& state) = 0;
};

} // namespace kvex::sevo::interface
