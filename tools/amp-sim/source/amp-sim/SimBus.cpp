/*
 * Keeps simulated devices in a map keyed by an id that only grows, so walking the map gives attach
 * order. Attaching and detaching change the map under one mutex, then release it before telling
 * the listeners. Lookups hand out shared pointers, so a device found just before its detach stays
 * alive for the caller. The same mutex guards the init, exit and handle counters, which do not
 * affect the lookups.
 */
#include "amp-sim/SimBus.h"

namespace kvex::ampsim
{

SimBus& SimBus::instance()
{
    // Never destroyed: links and devices held by other static objects may still call in at exit.
    static SimBus* const bus = new SimBus();
    return *bus;
}

SimBus::DeviceId SimBus::attach(std::shared_ptr<SimDevice> device)
{
    DeviceIdentity identity;
    DeviceId id = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        id = nextId_++;
        // A path set beforehand is kept; otherwise the id makes it unique, so id 3 gives "sim:3".
        // This must come before the identity is copied, or listeners would see an empty path.
        if (device->identity().path.empty())
        {
            device->assignPath("sim:" + std::to_string(id));
        }
        identity = device->identity();
        devices_.emplace(id, std::move(device));
    }
    notify(Change::attached, identity);
    return id;
}

bool SimBus::detach(DeviceId id)
{
    // Takes over the map's reference, so the device outlives the erase and can be unplugged and
    // reported without the lock. A second detach of the same id finds nothing and returns false.
    std::shared_ptr<SimDevice> device;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        auto it = devices_.find(id);
        if (it == devices_.end())
        {
            return false;
        }
        device = std::move(it->second);
        devices_.erase(it);
    }
    device->unplug();
    notify(Change::detached, device->identity());
    return true;
}

void SimBus::detachAll()
{
    // The ids are collected first because detach takes the mutex itself and erases from the map
    // being walked.
    std::vector<DeviceId> ids;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : devices_)
        {
            ids.push_back(entry.first);
        }
    }
    for (const DeviceId id : ids)
    {
        detach(id);
    }
}

std::shared_ptr<SimDevice> SimBus::device(DeviceId id) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = devices_.find(id);
    return it == devices_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<SimDevice>> SimBus::attachedDevices() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::shared_ptr<SimDevice>> result;
    for (const auto& entry : devices_)
    {
        result.push_back(entry.second);
    }
    return result;
}

SimBus::ListenerId SimBus::addListener(Listener listener)
{
    std::lock_guard<std::mutex> lock(mutex_);
    const ListenerId id = nextListener_++;
    listeners_.emplace(id, std::move(listener));
    return id;
}

void SimBus::removeListener(ListenerId id)
{
    std::lock_guard<std::mutex> lock(mutex_);
    listeners_.erase(id);
}

void SimBus::notify(Change change, const DeviceIdentity& identity) const
{
    // Calling copies without the lock lets a listener use the bus, even to add or remove
    // listeners, without deadlock. A listener removed meanwhile may still get this one call.
    std::vector<Listener> listeners;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const auto& entry : listeners_)
        {
            listeners.push_back(entry.second);
        }
    }
    for (const auto& listener : listeners)
    {
        listener(change, identity);
    }
}

// The lowest id wins when several devices match. A null serial number matches any device with the
// right vendor and product.
std::shared_ptr<SimDevice> SimBus::findForOpen(std::uint16_t vendorId, std::uint16_t productId,
                                               const wchar_t* serialNumber) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : devices_)
    {
        const auto& identity = entry.second->identity();
        if (identity.vendorId != vendorId || identity.productId != productId)
        {
            continue;
        }
        if (serialNumber != nullptr && identity.serialNumber != serialNumber)
        {
            continue;
        }
        return entry.second;
    }
    return nullptr;
}

std::shared_ptr<SimDevice> SimBus::findByPath(const std::string& path) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& entry : devices_)
    {
        if (entry.second->identity().path == path)
        {
            return entry.second;
        }
    }
    return nullptr;
}

void SimBus::noteInit()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++initCount_;
}

void SimBus::noteExit()
{
    std::lock_guard<std::mutex> lock(mutex_);
    // One exit cancels all earlier inits: after three inits the count drops straight to 0.
    initCount_ = 0;
    if (openHandles_ > 0)
    {
        // Counts exits, not handles: one exit with two handles open adds 1.
        ++exitsWithOpenHandles_;
    }
}

void SimBus::noteOpened()
{
    std::lock_guard<std::mutex> lock(mutex_);
    ++openHandles_;
}

void SimBus::noteClosed()
{
    std::lock_guard<std::mutex> lock(mutex_);
    --openHandles_;
}

int SimBus::initCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return initCount_;
}

int SimBus::openHandleCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return openHandles_;
}

int SimBus::exitsWithOpenHandles() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return exitsWithOpenHandles_;
}

} // namespace kvex::ampsim
