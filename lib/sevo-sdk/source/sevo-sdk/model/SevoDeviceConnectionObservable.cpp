/*
 * Forwards each connection event to its own subject: a publish method hands its value to the
 * subject, and the matching subscribe method registers a callback there through subscribeTo,
 * passing the owner key along. The five events are independent, so publishing one neither changes
 * nor triggers another here. A caller that wants two of them to be seen has to publish both.
 */
#include "sevo-sdk/model/SevoDeviceConnectionObservable.h"

#include <utility>

namespace kvex::sevo::interface
{

SevoDeviceConnectionObservable::SevoDeviceConnectionObservable() = default;

void SevoDeviceConnectionObservable::publishConnectionActive(bool active)
{
    connectionActive.publish(active);
}

void SevoDeviceConnectionObservable::subscribeConnectionActive(OwnerKey owner, Callback<bool> callback)
{
    // The callback was taken by value, so moving it on avoids copying the std::function and
    // whatever it captured.
    subscribeTo(connectionActive, owner, std::move(callback));
}

void SevoDeviceConnectionObservable::publishDeviceOpened(bool opened)
{
    deviceOpened.publish(opened);
}

void SevoDeviceConnectionObservable::subscribeDeviceOpened(OwnerKey owner, Callback<bool> callback)
{
    subscribeTo(deviceOpened, owner, std::move(callback));
}

void SevoDeviceConnectionObservable::publishDeviceConnected(const DeviceInfo& device)
{
    deviceConnected.publish(device);
}

void SevoDeviceConnectionObservable::subscribeDeviceConnected(OwnerKey owner, Callback<DeviceInfo> callback)
{
    subscribeTo(deviceConnected, owner, std::move(callback));
}

void SevoDeviceConnectionObservable::publishDeviceDisconnected(const DeviceInfo& device)
{
    deviceDisconnected.publish(device);
}

void SevoDeviceConnectionObservable::subscribeDeviceDisconnected(OwnerKey owner,
                                                                 Callback<DeviceInfo> callback)
{
    subscribeTo(deviceDisconnected, owner, std::move(callback));
}

void SevoDeviceConnectionObservable::publishDeviceConnectionFailed(const DeviceInfo& device)
{
    deviceConnectionFailed.publish(device);
}

void SevoDeviceConnectionObservable::subscribeDeviceConnectionFailed(OwnerKey owner,
                                                                     Callback<DeviceInfo> callback)
{
    subscribeTo(deviceConnectionFailed, owner, std::move(callback));
}

} // namespace kvex::sevo::interface
