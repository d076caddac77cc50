/*
 * Turns USB events, connection manager notifications and messages of the open amplifier's model
 * into the observable properties the views read. Handlers post a short call to the message thread,
 * and that call changes the properties; the exception is the connection-active callback, which
 * subscribes to the new model on the spot. A USB change leads to refresh, which may select an
 * amplifier, disconnect the open one or ask for a choice. What comes of a selection is learnt
 * later through the manager's notifications, so connected and deviceOpen lag behind the manager
 * itself.
 */
#include "application/model/DeviceState.h"

#include "application/platform/IUsbDeviceMonitor.h"
#include "application/platform/JuceTimer.h"
#include "application/platform/UdevUsbMonitor.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/util/Logging.h"

#include <juce_events/juce_events.h>

#include <algorithm>
#include <mutex>

namespace kvex::sevo::ui
{

namespace
{

constexpr std::uint16_t vendorId = 0x1ED8;

std::mutex factoryMutex;
DeviceState::UsbMonitorFactory& monitorFactory()
{
    // A local static is built on first use, so the factory can be set at any point of program
    // start. Both callers hold factoryMutex while they use the reference.
    static DeviceState::UsbMonitorFactory factory;
    return factory;
}

std::unique_ptr<kvex::IUsbDeviceMonitor> makeMonitor()
{
    // The lock is still held while the factory runs. A factory must therefore not call
    // setUsbMonitorFactory, since std::mutex cannot be locked twice by one thread.
    std::lock_guard<std::mutex> lock(factoryMutex);
    if (auto& factory = monitorFactory())
        return factory();
    return std::make_unique<kvex::UdevUsbMonitor>();
}

} // namespace

const std::vector<DeviceState::UsbId> DeviceState::normalModeIds{
    kvex::UsbObserver::makeUsbId(vendorId, 0x36), kvex::UsbObserver::makeUsbId(vendorId, 0x37),
    kvex::UsbObserver::makeUsbId(vendorId, 0x38)};

const std::vector<DeviceState::UsbId> DeviceState::updateModeIds{
    kvex::UsbObserver::makeUsbId(vendorId, 0x35), kvex::UsbObserver::makeUsbId(vendorId, 0x33),
    kvex::UsbObserver::makeUsbId(vendorId, 0x34)};

void DeviceState::setUsbMonitorFactory(UsbMonitorFactory factory)
{
    std::lock_guard<std::mutex> lock(factoryMutex);
    monitorFactory() = std::move(factory);
}

DeviceState::Device DeviceState::familyOf(std::int32_t deviceType)
{
    return interface::deviceTypeToFamily(deviceType);
}

// The update-mode list is read once here, but the normal-mode list is not: availableDevices stays
// empty until a USB event or a caller runs refresh.
DeviceState::DeviceState(interface::SevoDeviceConnectionManager& connectionManager)
    : manager(connectionManager)
    , connectionListener(connectionManager.connectionObservable(), this)
    , usbObserver(makeObserver(normalModeIds))
    , updateModeObserver(makeObserver(updateModeIds))
{
    subscribeToConnection();
    // The observers report from the message loop; refresh there too, never inside their handlers.
    usbObserver->arrived.connect([this](const UsbId&) { post([](DeviceState& self) { self.refresh(); }); });
    usbObserver->removed.connect([this](const UsbId&) { post([](DeviceState& self) { self.refresh(); }); });
    updateModeObserver->arrived.connect(
        [this](const UsbId&) { post([](DeviceState& self) { self.refreshUpdateModeDevices(); }); });
    updateModeObserver->removed.connect(
        [this](const UsbId&) { post([](DeviceState& self) { self.refreshUpdateModeDevices(); }); });
    refreshUpdateModeDevices();
}

// Members are destroyed in reverse order of declaration: the USB observers, then the connection
// listener, then the model listener, and the alive token after them. Keep the token ahead of the
// listeners in the class, so that it still exists while a last callback may call post.
DeviceState::~DeviceState() = default;

std::unique_ptr<kvex::UsbObserver> DeviceState::makeObserver(const std::vector<UsbId>& ids) const
{
    return std::make_unique<kvex::UsbObserver>(ids, makeMonitor(), std::make_unique<util::JuceTimer>());
}

void DeviceState::post(std::function<void(DeviceState&)> call)
{
    // The weak copy does not keep the object's token alive. It is tested on the message thread,
    // where this object lives, so the object cannot go between the test and the call.
    std::weak_ptr<int> token = alive;
    juce::MessageManager::callAsync(
        [token, this, call = std::move(call)]
        {
            if (token.lock())
                call(*this);
        });
}

void DeviceState::subscribeToConnection()
{
    auto& observable = manager.connectionObservable();
    // Runs on the publishing thread: the new device must be followed before it publishes anything.
    observable.subscribeConnectionActive(this,
                                         [this](const bool& active)
                                         {
                                             if (active)
                                                 subscribeToDevice();
                                         });
    // The payload is ignored: each notification counts as an opening, and onDeviceDisconnected is
    // what clears the flag again.
    observable.subscribeDeviceOpened(this, [this](const bool&)
                                     { post([](DeviceState& self) { self.deviceOpen.set(true); }); });
    observable.subscribeDeviceConnected(this,
                                        [this](const DeviceInfo& info) {
                                            // The info is captured by value because the posted
                                            // call runs after this callback has returned.
                                            post([info](DeviceState& self) { self.onDeviceConnected(info); });
                                        });
    observable.subscribeDeviceDisconnected(
        this, [this](const DeviceInfo& info)
        { post([info](DeviceState& self) { self.onDeviceDisconnected(info); }); });
}

void DeviceState::subscribeToDevice()
{
    const auto device = manager.currentDevice().lock();
    if (!device)
        return;
    auto& observable = device->modelObservable();
    // First end what was held on the previous device: the same owner key is used on every model.
    modelListener = model::ObservableListenerGuard(observable, this);
    observable.subscribeModalState(this, [this](const ModalState& state)
                                   { post([state](DeviceState& self) { self.onModalState(state); }); });
    observable.subscribeDisconnected(this,
                                     [this](const bool& disconnected)
                                     {
                                         if (disconnected)
                                             post([](DeviceState& self) { self.onReconnecting(); });
                                     });
    observable.subscribeUnsupportedMessage(this,
                                           [this](const std::int32_t& kind)
                                           {
                                               if (kind == 5)
                                                   post([](DeviceState& self) { self.onReconnecting(); });
                                           });
}

// The loss that makes the connection manager give the amplifier up is reported as disconnected too,
// after the disconnection it caused: by then the link is closed and nothing is being restarted, and
// announcing a restart would cover the notice of the lost amplifier.
void DeviceState::onReconnecting()
{
    // Posted calls run in the order they were posted, so a disconnection reported earlier has
    // already cleared deviceOpen here.
    if (deviceOpen.value)
        reconnecting.emit();
}

void DeviceState::onDeviceConnected(const DeviceInfo& info)
{
    // Set before connected, so that a view reacting to connected already finds the new amplifier
    // here.
    connectedDevice.set(info);
    connected.set(true);
    synchronising.set(true);
    // The device may have gone while this call waited in the queue. Both family properties then
    // keep their values.
    if (const auto device = manager.currentDevice().lock())
    {
        deviceFamily.set(familyOf(device->deviceType()));
        connectingFamily.set(Device::Unknown);
    }
}

void DeviceState::onDeviceDisconnected(const DeviceInfo& info)
{
    deviceOpen.set(false);
    connected.set(false);
    // A synchronisation cut off by the disconnection has ended: no sync end will come for it.
    synchronising.set(false);
    resynchronising.set(false);
    // Takes the info of the notification and is not reset, so connected, not this property, tells
    // whether a link stands.
    connectedDevice.set(info);
}

void DeviceState::onModalState(const ModalState& state)
{
    modalState.set(state);
    // After a factory restore the synchronisation is started again: resync raises resynchronising,
    // and a later syncEnd state clears it below.
    if (!state.active && state.context == ModalState::factoryRestoreEnd)
        resync();
    if (state.context == ModalState::syncEnd)
    {
        synchronising.set(false);
        resynchronising.set(false);
    }
}

void DeviceState::announceChooseDevice(bool value)
{
    chooseDevice.value = value;
    chooseDevice.changed.emit(chooseDevice.value);
}

bool DeviceState::refresh()
{
    // Must be read before the list is replaced: the chooser rule at the end compares the old count
    // with the new one.
    const auto previousCount = availableDevices.value.size();
    availableDevices.set(manager.availableDevices());
    const auto& devices = availableDevices.value;
    SEVO_LOG(spdlog::level::debug, "kvex::sevo::ui::DeviceState::refresh", "found {} devices",
             devices.size());

    // What the manager has open, not connectedDevice: during an opening that still names the
    // previously reported amplifier, and the posted deviceOpen may not have arrived yet.
    const bool linkOpen = manager.isConnected();
    if (linkOpen)
    {
        const auto openId = manager.currentDeviceInfo().productId;
        const bool stillAttached = std::any_of(
            devices.begin(), devices.end(), [openId](const DeviceInfo& d) { return d.productId == openId; });
        if (!stillAttached)
        {
            disconnect();
            return !devices.empty();
        }
    }

    if (devices.empty())
    {
        announceChooseDevice(false);
        return false;
    }
    if (devices.size() == 1)
    {
        // With a single amplifier there is nothing to choose, so an open chooser is closed before
        // the selection starts.
        announceChooseDevice(false);
        // An amplifier being opened is not selected again.
        if (!connected.value && !linkOpen)
        {
            // A copy, because devices refers to availableDevices.value, which another refresh
            // during the selection would replace.
            const auto device = devices.front();
            analytics::client().track("Device Selected",
                                      {{"selection_mode", "auto"}, {"device_name", device.displayName}});
            selectDevice(device);
        }
        return true;
    }
    if (modalState.value.active)
        return true;
    // Without a connection the chooser is announced on every refresh. With one, it opens if it is
    // closed and the count did not fall: going from 1 to 2 amplifiers asks, and so does a repeated
    // refresh at 2, but going from 3 to 2 does not.
    if (!connected.value || (!chooseDevice.value && devices.size() >= previousCount))
        announceChooseDevice(true);
    return true;
}

bool DeviceState::connect()
{
    if (refresh())
        return true;
    noDeviceFound.emit();
    return false;
}

void DeviceState::disconnect()
{
    connectingFamily.set(Device::Unknown);
    // Written past set, so listeners are not notified, and the context stays as it was. An active
    // state left behind by the closed amplifier would otherwise keep refresh from offering the
    // chooser.
    modalState.value.active = false;
    manager.disconnect();
}

void DeviceState::selectDevice(const DeviceInfo& info)
{
    // Set before the connection starts, so the views know the family during the opening.
    // onDeviceConnected or disconnect puts it back to Unknown.
    connectingFamily.set(familyOf(info.deviceType));
    manager.connect(info);
}

void DeviceState::resync()
{
    const auto device = manager.currentDevice().lock();
    // Leaves resynchronising untouched: without a device no syncEnd would come to clear it.
    if (!device)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::DeviceState::resync", "Failed to lock device!");
        return;
    }
    device->restartSync();
    // A syncEnd published during restartSync is posted, so it is handled after this line and
    // cannot be overwritten by it.
    resynchronising.set(true);
}

void DeviceState::refreshUpdateModeDevices()
{
    updateModeDevices.set(manager.devicesInUpdateMode());
}

} // namespace kvex::sevo::ui
