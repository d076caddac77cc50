/*
 * Declares five separate event streams about a device connection, each with a publish and a
 * subscribe side over one private subject. Publishers and subscribers meet only through these
 * methods, and each callback gets its value by const reference.
 */
#pragma once

#include "sevo-sdk/model/DeviceInfo.h"
#include "sevo-sdk/model/ModelObservable.h"
#include "sevo-sdk/util/ReplaySubject.h"
#include "sevo-sdk/util/Subject.h"

#include <functional>

namespace kvex::sevo::interface
{

/// The amplifier's comings and goings, published by the connection manager alone.
class SevoDeviceConnectionObservable : public model::ModelObservable
{
public:
    // A receiver that needs the value after the call should copy it, as the referenced object need
    // not outlive the callback.
    template <class T>
    using Callback = std::function<void(const T&)>;

    SevoDeviceConnectionObservable();

    void publishConnectionActive(bool active);
    void subscribeConnectionActive(OwnerKey owner, Callback<bool> callback);

    void publishDeviceOpened(bool opened);
    void subscribeDeviceOpened(OwnerKey owner, Callback<bool> callback);

    void publishDeviceConnected(const DeviceInfo& device);
    void subscribeDeviceConnected(OwnerKey owner, Callback<DeviceInfo> callback);

    void publishDeviceDisconnected(const DeviceInfo& device);
    void subscribeDeviceDisconnected(OwnerKey owner, Callback<DeviceInfo> callback);

    void publishDeviceConnectionFailed(const DeviceInfo& device);
    void subscribeDeviceConnectionFailed(OwnerKey owner, Callback<DeviceInfo> callback);

private:
    // Built with true, so there is a value before the first publish; the four plain subjects are
    // given none.
    util::ReplaySubject<bool> connectionActive{true};
    util::Subject<bool> deviceOpened;
    util::Subject<DeviceInfo> deviceConnected;
    util::Subject<DeviceInfo> deviceDisconnected;
    util::Subject<DeviceInfo> deviceConnectionFailed;
};

} // namespace kvex::sevo::interface
