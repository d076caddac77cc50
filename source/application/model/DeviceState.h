#pragma once

#include "application/platform/UsbObserver.h"
#include "application/support/ObservableProperty.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/model/DeviceInfo.h"
#include "sevo-sdk/model/ModalState.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"

#include <functional>
#include <memory>
#include <vector>

namespace kvex
{
class IUsbDeviceMonitor;
}

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

// The amplifier connection as the views see it: which amplifiers are attached (normal and
// firmware-update mode), which one is open and connected, how far its synchronisation is, and the
// amplifier's modal state. Connects by itself when exactly one amplifier is attached and asks the
// user to choose when several are. Lives on the message thread; every notification of the
// connection manager or of the device model is re-posted there first.
class DeviceState
{
public:
    using UsbId = kvex::UsbObserver::UsbId;
    using DeviceInfo = interface::DeviceInfo;
    using Device = interface::Device;
    using ModalState = interface::ModalState;

    // Makes the monitor behind each of the two USB observers. Process-wide, so that tests and the
    // simulated-amplifier editor can put the simulated monitor in place of udev.
    using UsbMonitorFactory = std::function<std::unique_ptr<kvex::IUsbDeviceMonitor>()>;
    // An empty factory restores udev. Takes effect for observers made afterwards.
    static void setUsbMonitorFactory(UsbMonitorFactory factory);

    static const std::vector<UsbId> normalModeIds;
    static const std::vector<UsbId> updateModeIds;

    // A modal state nobody reported yet: inactive, and a context outside the amplifier's range.
    static constexpr std::int32_t noModalContext = 12;

    explicit DeviceState(interface::SevoDeviceConnectionManager& connectionManager);
    ~DeviceState();

    DeviceState(const DeviceState&) = delete;
    DeviceState& operator=(const DeviceState&) = delete;

    ObservableProperty<std::vector<DeviceInfo>> availableDevices{{}};
    ObservableProperty<std::vector<DeviceInfo>> updateModeDevices{{}};
    ObservableProperty<DeviceInfo> connectedDevice{DeviceInfo{}};
    ObservableProperty<ModalState> modalState{ModalState{false, noModalContext}};
    ObservableProperty<bool> connected{false};
    ObservableProperty<bool> deviceOpen{false};
    ObservableProperty<bool> chooseDevice{false};
    ObservableProperty<Device> connectingFamily{Device::Unknown};
    ObservableProperty<bool> synchronising{false};
    ObservableProperty<bool> resynchronising{false};
    ObservableProperty<Device> deviceFamily{Device::KestrinQZ};
    Signal<> noDeviceFound;
    // The amplifier is being connected again: its synchronisation was restarted after a lost answer,
    // or it refused a request because a factory restore is under way. Only while its link is open.
    Signal<> reconnecting;

    // Re-reads the normal-mode amplifiers and applies the connection rules. True when at least
    // one amplifier is attached.
    bool refresh();
    // The "Connect Amp" action: refresh, and tell the views when there is nothing to connect to.
    bool connect();
    void disconnect();
    void selectDevice(const DeviceInfo& info);
    void resync();
    void refreshUpdateModeDevices();
    void subscribeToDevice();

    // The family of an amplifier model.
    static Device familyOf(std::int32_t deviceType);

private:
    void subscribeToConnection();
    void onDeviceConnected(const DeviceInfo& info);
    void onDeviceDisconnected(const DeviceInfo& info);
    void onModalState(const ModalState& state);
    void onReconnecting();
    // Sets the value and notifies even when it did not change (closes an open chooser).
    void announceChooseDevice(bool value);
    // Runs the call on the message thread unless this object is gone by then.
    void post(std::function<void(DeviceState&)> call);
    std::unique_ptr<kvex::UsbObserver> makeObserver(const std::vector<UsbId>& ids) const;

    interface::SevoDeviceConnectionManager& manager;
    // Checked by every re-posted call: once it is gone, they do nothing.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    // The current device's model; replaced (ending the old subscriptions) for each new device.
    model::ObservableListenerGuard modelListener;
    // Declared after modelListener: its connection-active callback replaces that guard.
    model::ObservableListenerGuard connectionListener;
    std::unique_ptr<kvex::UsbObserver> usbObserver;
    std::unique_ptr<kvex::UsbObserver> updateModeObserver;
};

} // namespace kvex::sevo::ui
