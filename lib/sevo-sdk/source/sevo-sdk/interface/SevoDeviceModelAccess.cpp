/*
 * Forwards the model interface to one owned device model and makes no decisions of its own. Events
 * enter through the model or its event handler, while publishing and subscribing both go to its
 * observable, so they meet in the same place. Only preset slots change on the way, being cast
 * between the interface's index type and that of the events.
 */
#include "sevo-sdk/interface/SevoDeviceModelAccess.h"

#include "sevo-sdk/interface/SevoDeviceBaseEventHandler.h"
#include "sevo-sdk/model/SevoDeviceModelEventHandler.h"

namespace kvex::sevo::interface
{

SevoDeviceModelAccess::SevoDeviceModelAccess(std::int32_t deviceFamily)
    : deviceModel(deviceFamily)
{
}

// Ownership passes to the model, so the caller's pointer is empty afterwards.
void SevoDeviceModelAccess::postEvent(std::unique_ptr<events::EventBase> event)
{
    deviceModel.postEvent(std::move(event));
}

// Goes through the model's event handler, so callers hand over plain ids and need not build an
// event.
void SevoDeviceModelAccess::postNodeReplaced(const std::string& nodeId, const std::string& newNodeId,
                                             const std::string& dspUnitId)
{
    deviceModel.eventHandler().postNodeReplacedEvent(nodeId, newNodeId, dspUnitId);
}

void SevoDeviceModelAccess::publishConnected(bool connected)
{
    deviceModel.observable().publishConnected(connected);
}

void SevoDeviceModelAccess::publishDisconnected(bool disconnected)
{
    deviceModel.observable().publishDisconnected(disconnected);
}

void SevoDeviceModelAccess::publishClosing(bool closing)
{
    deviceModel.observable().publishClosing(closing);
}

AmpIndex SevoDeviceModelAccess::currentPresetIndex() const
{
    // The model's "no slot" (all bits set) reads as -1.
    return static_cast<AmpIndex>(deviceModel.currentPresetIndex());
}

// Only builds the events; nothing is posted here, so the caller still has to post them. Order and
// duplicates are kept: a selection of 3, 1 reaches the model as 3, 1.
std::vector<std::unique_ptr<events::ShiftPresetEvent>>
SevoDeviceModelAccess::makeShiftEvents(const std::vector<AmpIndex>& selection, AmpIndex target) const
{
    std::vector<events::AmpIndex> slots;
    slots.reserve(selection.size());
    for (const auto slot : selection)
    {
        slots.push_back(static_cast<events::AmpIndex>(slot));
    }
    return model::SevoDeviceModel::makeShiftEvents(slots, static_cast<events::AmpIndex>(target));
}

// Passes a plain pointer without ownership, so the handler has to live as long as the model may
// use it.
void SevoDeviceModelAccess::setDeviceEventHandler(SevoDeviceBaseEventHandler* handler)
{
    deviceModel.setDeviceEventHandler(handler);
}

// The owner key is the handle for ending the subscription later, so pass the same key to
// unsubscribe.
void SevoDeviceModelAccess::subscribeFirmwareVersion(OwnerKey owner, Callback<std::string> callback)
{
    deviceModel.observable().subscribeFirmwareVersion(owner, std::move(callback));
}

void SevoDeviceModelAccess::subscribeConnected(OwnerKey owner, Callback<bool> callback)
{
    deviceModel.observable().subscribeConnected(owner, std::move(callback));
}

void SevoDeviceModelAccess::subscribeFirmwareCompatibility(OwnerKey owner,
                                                           Callback<FirmwareCompatibility> callback)
{
    deviceModel.observable().subscribeFirmwareCompatibility(owner, std::move(callback));
}

void SevoDeviceModelAccess::subscribeClosing(OwnerKey owner, Callback<bool> callback)
{
    deviceModel.observable().subscribeClosing(owner, std::move(callback));
}

void SevoDeviceModelAccess::subscribeModalState(OwnerKey owner, Callback<ModalState> callback)
{
    deviceModel.observable().subscribeModalState(owner, std::move(callback));
}

// Takes the owner alone, so an owner of several subscriptions, such as the connection manager with
// two, makes one call. Do not call it while holding a lock that one of the callbacks takes.
void SevoDeviceModelAccess::unsubscribe(OwnerKey owner)
{
    deviceModel.observable().unsubscribe(owner);
}

void SevoDeviceModelAccess::publishFirmwareCompatibility(FirmwareCompatibility compatibility)
{
    deviceModel.observable().publishFirmwareCompatibility(compatibility);
}

void SevoDeviceModelAccess::publishModalState(const ModalState& state)
{
    deviceModel.observable().publishModalState(state);
}

void SevoDeviceModelAccess::publishBackupRestoreState(const BackupRestoreState& state)
{
    deviceModel.observable().publishBackupRestoreState(state);
}

} // namespace kvex::sevo::interface
