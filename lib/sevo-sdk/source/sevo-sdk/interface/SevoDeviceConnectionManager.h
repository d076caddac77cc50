#pragma once

#include "hid-host/QZDeviceEntry.h"
#include "sevo-sdk/interface/IDeviceModelAccess.h"
#include "sevo-sdk/interface/SevoDeviceQZ.h"
#include "sevo-sdk/model/DeviceInfo.h"
#include "sevo-sdk/model/SevoDeviceConnectionObservable.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace kvex::sevo::interface
{

/// Decides which amplifier the editor is bound to: lists the attached amplifiers, opens one,
/// creates its device and starts its synchronisation, restarts the synchronisation when answers
/// stop (eleven times in a row; the twelfth loss disconnects) and publishes the outcome. Always
/// holds a device, also with nothing attached, so the editor works offline.
class SevoDeviceConnectionManager
{
public:
    /// Makes the model of a new device for a device family.
    using ModelFactory = std::function<std::unique_ptr<IDeviceModelAccess>(std::int32_t family)>;

    static constexpr std::uint64_t restartLimit = 10;

    /// Each device with its own device model.
    SevoDeviceConnectionManager();
    /// A response time-out of 0 gives each device its type's own.
    explicit SevoDeviceConnectionManager(ModelFactory modelFactory, std::int64_t responseTimeoutMs = 0);
    ~SevoDeviceConnectionManager();
    SevoDeviceConnectionManager(const SevoDeviceConnectionManager&) = delete;
    SevoDeviceConnectionManager& operator=(const SevoDeviceConnectionManager&) = delete;

    void connect(const DeviceInfo& info);
    void disconnect();
    bool isConnected();
    std::vector<DeviceInfo> availableDevices() const;
    std::vector<DeviceInfo> devicesInUpdateMode() const;
    SevoDeviceConnectionObservable& connectionObservable() { return observable; }
    /// The device object the editor acts on: always one (a guitar QZ device until an amplifier is
    /// opened), replaced when another amplifier is opened. Lock it for each action.
    std::weak_ptr<SevoDeviceBase> currentDevice();
    std::shared_ptr<SevoDeviceQZ> device();
    DeviceInfo currentDeviceInfo();

    static bool isUnsupportedType(std::int32_t deviceType);
    static DeviceInfo deviceInfoForKind(const kvex::QZDeviceEntry& entry);
    static DeviceInfo updateModeDeviceInfoForKind(const kvex::QZDeviceEntry& entry);
    static kvex::QZDeviceEntry entryForDeviceInfo(const DeviceInfo& info);

private:
    /// Both give the device they replaced, to be let go outside the lock.
    std::shared_ptr<SevoDeviceQZ> openDevice(const DeviceInfo& info);
    bool closeDevice();
    void quietOfflineDevice();
    std::shared_ptr<SevoDeviceQZ> makeDevice(std::int32_t deviceType);
    void onConnectedFlag(const SevoDeviceQZ* source, bool connected);
    void onFirmwareCompatibility(const SevoDeviceQZ* source, FirmwareCompatibility compatibility);

    std::recursive_mutex mutex;
    ModelFactory makeModel;
    const std::int64_t responseTimeoutMs;
    std::shared_ptr<SevoDeviceQZ> current;
    DeviceInfo info;
    SevoDeviceConnectionObservable observable;
    std::uint64_t misses = 0;
};

} // namespace kvex::sevo::interface
