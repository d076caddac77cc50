/*
 * Binds the editor to one attached amplifier at a time over the shared link. Product rows
 * translate between the link's kinds and device types. Connecting closes an open link, opens the
 * wanted entry, builds a fresh device and subscribes to its model before synchronisation starts.
 * The connected flag and the firmware verdict then come back as callbacks that restart, end or
 * announce the connection. The current device, its info and the miss count are shared under one
 * recursive mutex, and this class ends its subscriptions only once that mutex is released.
 */
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include "sevo-sdk/interface/SevoDeviceModelAccess.h"
#include "sevo-sdk/messaging/QZMessageManagerWrapper.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/util/Logging.h"

namespace kvex::sevo::interface
{

namespace
{

kvex::QZMessageManager& link()
{
    return messaging::QZMessageManagerWrapper::instance().manager();
}

// One row describes a kind in normal mode or in update mode, and type 14 marks the mode it lacks.
// The names point to string literals, so they stay valid for the whole run.
struct ProductRow
{
    std::int32_t productId;
    std::int32_t kind;
    std::int32_t normalType; // 14: not in that list
    const char* normalName;
    std::int32_t updateType;
    const char* updateName;
};

// Kinds are unique, so a lookup by kind does not depend on row order. Kind 1, for example, has
// update type 10 and normal type 14, so it appears only in the update list. Kind 0 has 14 in both
// columns and appears in neither.
constexpr ProductRow productTable[] = {
    {0x37, 2, 7, "Kestrin QZ Compact", 14, ""},
    {0x36, 6, 8, "Kestrin QZ Stage", 14, ""},
    {0x38, 4, 9, "Dovra QZ Compact", 14, ""},
    {0x33, 1, 14, "", 10, "Update Firmware Kestrin QZ Compact"},
    {0x35, 5, 14, "", 11, "Update Firmware Kestrin QZ Stage"},
    {0x34, 3, 14, "", 12, "Update Firmware Dovra QZ Compact"},
    {0x32, 0, 14, "", 14, ""},
};

// Gives null for a kind without a row; both callers treat that like type 14. The pointer leads
// into the static table and needs no release.
const ProductRow* rowForKind(std::int32_t kind)
{
    for (const auto& row : productTable)
    {
        if (row.kind == kind)
        {
            return &row;
        }
    }
    return nullptr;
}

} // namespace

SevoDeviceConnectionManager::SevoDeviceConnectionManager()
    : SevoDeviceConnectionManager([](std::int32_t family)
                                  { return std::make_unique<SevoDeviceModelAccess>(family); })
{
}

SevoDeviceConnectionManager::SevoDeviceConnectionManager(ModelFactory modelFactory,
                                                         std::int64_t responseTimeoutMs)
    : makeModel(std::move(modelFactory))
    , responseTimeoutMs(responseTimeoutMs)
{
    // Fills the current device before anyone can ask for it. Nothing is replaced yet, so the
    // result is dropped, and no link is opened or subscription made for this offline device.
    makeDevice(7);
}

SevoDeviceConnectionManager::~SevoDeviceConnectionManager()
{
    // Closes the link while the device still exists. The callbacks capture this object, so they
    // must be ended before its members go.
    disconnect();
    // Outside the lock: ending a subscription waits for a running callback, which may be
    // waiting for the lock.
    if (const auto last = device())
    {
        last->model().unsubscribe(this);
    }
}

// Support is judged by family, so a further type is accepted as soon as it maps to one of these
// two.
bool SevoDeviceConnectionManager::isUnsupportedType(std::int32_t deviceType)
{
    const auto family = deviceTypeToFamily(deviceType);
    return family != Device::KestrinQZ && family != Device::DovraQZ;
}

// Kind 6 with product id 0x36 gives type 8, "Kestrin QZ Stage" and 0x36. A kind without a normal
// mode gives type 14 and an empty name, but keeps the entry's product id.
DeviceInfo SevoDeviceConnectionManager::deviceInfoForKind(const kvex::QZDeviceEntry& entry)
{
    const auto* row = rowForKind(entry.kind);
    if (row == nullptr || row->normalType == 14)
    {
        return DeviceInfo{14, std::string(), entry.productId};
    }
    return DeviceInfo{row->normalType, row->normalName, entry.productId};
}

// The counterpart for update mode: kind 5 gives type 11, while kind 6 gives 14 because its row has
// no update type.
DeviceInfo SevoDeviceConnectionManager::updateModeDeviceInfoForKind(const kvex::QZDeviceEntry& entry)
{
    const auto* row = rowForKind(entry.kind);
    if (row == nullptr || row->updateType == 14)
    {
        return DeviceInfo{14, std::string(), entry.productId};
    }
    return DeviceInfo{row->updateType, row->updateName, entry.productId};
}

// The way back from a normal type to the link's kind: type 9 gives kind 4. The product id is taken
// from the caller, not from the table, and a type without a row gives kind 0.
kvex::QZDeviceEntry SevoDeviceConnectionManager::entryForDeviceInfo(const DeviceInfo& device)
{
    for (const auto& row : productTable)
    {
        if (row.normalType == device.deviceType)
        {
            return kvex::QZDeviceEntry{row.kind, device.productId};
        }
    }
    return kvex::QZDeviceEntry{0, device.productId};
}

// Enumerates anew at each call and touches no member, so it takes no lock.
std::vector<DeviceInfo> SevoDeviceConnectionManager::availableDevices() const
{
    std::vector<DeviceInfo> devices;
    for (const auto& entry : link().enumerateDevices())
    {
        auto device = deviceInfoForKind(entry);
        if (device.deviceType != 14)
        {
            devices.push_back(std::move(device));
        }
    }
    return devices;
}

// No row has both a normal and an update type, so one enumerated entry is never in both lists.
std::vector<DeviceInfo> SevoDeviceConnectionManager::devicesInUpdateMode() const
{
    std::vector<DeviceInfo> devices;
    for (const auto& entry : link().enumerateDevices())
    {
        auto device = updateModeDeviceInfoForKind(entry);
        if (device.deviceType != 14)
        {
            devices.push_back(std::move(device));
        }
    }
    return devices;
}

std::weak_ptr<SevoDeviceBase> SevoDeviceConnectionManager::currentDevice()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return current;
}

// The strong copy keeps the device alive after the mutex is released, even if another connect
// replaces it meanwhile.
std::shared_ptr<SevoDeviceQZ> SevoDeviceConnectionManager::device()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return current;
}

// Only openDevice writes this info, so after a disconnect it still describes the last amplifier.
DeviceInfo SevoDeviceConnectionManager::currentDeviceInfo()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return info;
}

// Asks the link itself, so info left over from a disconnect does not count as a connection.
// Callers that already hold the mutex rely on it being recursive.
bool SevoDeviceConnectionManager::isConnected()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    return !isUnsupportedType(info.deviceType) && link().isOpen();
}

// Null means either an unsupported type, with the current device left in place, or that there was
// no earlier device. After construction the caller must hold the mutex.
std::shared_ptr<SevoDeviceQZ> SevoDeviceConnectionManager::makeDevice(std::int32_t deviceType)
{
    if (isUnsupportedType(deviceType))
    {
        return nullptr;
    }
    // Moved out first, so the assignment below cannot destroy the old device while the lock is
    // held.
    auto replaced = std::move(current);
    current = std::make_shared<SevoDeviceQZ>(deviceType, makeModel(deviceTypeToFamily(deviceType)),
                                             responseTimeoutMs);
    return replaced;
}

void SevoDeviceConnectionManager::connect(const DeviceInfo& device)
{
    // Tested before anything is closed, so an unsupported type leaves the existing connection as
    // it is.
    if (isUnsupportedType(device.deviceType))
    {
        return;
    }
    // Declared outside the locked block, so this reference is dropped after the mutex is released.
    std::shared_ptr<SevoDeviceQZ> replaced;
    {
        std::lock_guard<std::recursive_mutex> lock(mutex);
        replaced = openDevice(device);
    }
    // Outside the lock: its callbacks may be waiting for it.
    if (replaced)
    {
        replaced->model().unsubscribe(this);
    }
}

// Needs the mutex held. Null means that closing or opening failed, and the current device then
// stays the same object.
std::shared_ptr<SevoDeviceQZ> SevoDeviceConnectionManager::openDevice(const DeviceInfo& device)
{
    const auto entry = entryForDeviceInfo(device);
    if (link().isOpen())
    {
        SEVO_LOG(spdlog::level::trace, "kvex::sevo::interface::SevoDeviceConnectionManager::openDevice",
                 "*** SevoDeviceConnectionManager::closing device");
        // If the old link will not close, the new entry is not tried and the failure names the old
        // amplifier; a failed open below names the requested one.
        if (!closeDevice())
        {
            SEVO_LOG(spdlog::level::err, "kvex::sevo::interface::SevoDeviceConnectionManager::openDevice",
                     "*** SevoDeviceConnectionManager::closing device failed");
            observable.publishDeviceConnectionFailed(info);
            return nullptr;
        }
        // Cleared now, so a failed open does not leave the closed amplifier's info behind.
        info = DeviceInfo{};
    }
    else
    {
        quietOfflineDevice();
    }
    if (!link().open(entry))
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::interface::SevoDeviceConnectionManager::openDevice",
                 "*** SevoDeviceConnectionManager::open device failed");
        observable.publishDeviceConnectionFailed(device);
        return nullptr;
    }
    SEVO_LOG(spdlog::level::trace, "kvex::sevo::interface::SevoDeviceConnectionManager::openDevice",
             "*** SevoDeviceConnectionManager::open device");
    observable.publishDeviceOpened(true);
    // Set before the callbacks are subscribed, because both handlers read it: one through
    // isConnected, the other to publish it.
    info = device;
    misses = 0;
    auto replaced = makeDevice(device.deviceType);
    observable.publishConnectionActive(true);
    // Serves only as an identity to compare with the current device, so late callbacks of a
    // replaced one are ignored. A shared pointer here would let the device's own model keep it
    // alive.
    const SevoDeviceQZ* source = current.get();
    current->model().subscribeConnected(this, [this, source](const bool& connected)
                                        { onConnectedFlag(source, connected); });
    current->model().subscribeFirmwareCompatibility(this,
                                                    [this, source](const FirmwareCompatibility& compatibility)
                                                    { onFirmwareCompatibility(source, compatibility); });
    // Comes last, so both subscriptions are in place before the first answer.
    current->startSync();
    return replaced;
}

void SevoDeviceConnectionManager::quietOfflineDevice()
{
    // Its receive thread would start pumping the link the moment it opens, beside the new device's,
    // until the device is let go. It only has to leave the link here: ending its threads waits for
    // callbacks that may be waiting for the lock held now, so that happens once the lock is released.
    current->prepareToClose();
}

// The device leaves the link first, then its old messages are consumed, and only then is the link
// closed. Callers report a false result.
bool SevoDeviceConnectionManager::closeDevice()
{
    current->prepareToClose();
    link().consumeOldMessages();
    return link().close();
}

void SevoDeviceConnectionManager::disconnect()
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Makes a second call harmless, which lets the destructor call this without asking first.
    if (!isConnected())
    {
        return;
    }
    current->flush();
    if (!closeDevice())
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::interface::SevoDeviceConnectionManager::disconnect",
                 "*** SevoDeviceManager::disconnect failed to close!");
        observable.publishDeviceConnectionFailed(info);
        return;
    }
    observable.publishDeviceDisconnected(info);
    // The device stays current after the link closes, so the editor keeps its object and works on
    // offline.
    current->notifyDisconnected();
}

void SevoDeviceConnectionManager::onConnectedFlag(const SevoDeviceQZ* source, bool connected)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    // Only the current device while its link is open may restart or end the connection.
    if (source != current.get() || !isConnected())
    {
        return;
    }
    // One answer clears the count, so only losses in a row add up.
    if (connected)
    {
        misses = 0;
        return;
    }
    // The count holds the restarts already made: 0 to 10 pass and restart, 11 falls through to the
    // disconnect.
    if (misses <= restartLimit)
    {
        current->flush();
        current->startSync();
        ++misses;
        return;
    }
    disconnect();
    misses = 0;
}

// Announces the amplifier as connected only on a compatible verdict; the opened notice was
// published earlier, in openDevice. With another verdict the link stays open, unannounced.
void SevoDeviceConnectionManager::onFirmwareCompatibility(const SevoDeviceQZ* source,
                                                          FirmwareCompatibility compatibility)
{
    std::lock_guard<std::recursive_mutex> lock(mutex);
    if (source != current.get() || compatibility != FirmwareCompatibility::compatible)
    {
        return;
    }
    observable.publishDeviceConnected(info);
}

} // namespace kvex::sevo::interface
