#pragma once

#include "amp-sim/SimDevice.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvex::ampsim
{

// The process-wide registry of simulated devices that the hidapi shim serves. Tests attach and detach
// devices; the shim enumerates and opens them. It also keeps hidapi's init/exit bookkeeping so tests can
// see whether the library was shut down under an open handle.
class SimBus
{
public:
    using DeviceId = std::uint64_t;
    enum class Change
    {
        attached,
        detached
    };
    using Listener = std::function<void(Change, const DeviceIdentity&)>;
    using ListenerId = std::uint64_t;

    static SimBus& instance();

    DeviceId attach(std::shared_ptr<SimDevice> device);
    // Unplugs the device (open handles start failing) and removes it from enumeration.
    bool detach(DeviceId id);
    void detachAll();
    std::shared_ptr<SimDevice> device(DeviceId id) const;
    // In attach order.
    std::vector<std::shared_ptr<SimDevice>> attachedDevices() const;

    // Called outside the bus's lock, on the thread that attached or detached.
    ListenerId addListener(Listener listener);
    void removeListener(ListenerId id);

    // For the shim.
    std::shared_ptr<SimDevice> findForOpen(std::uint16_t vendorId, std::uint16_t productId,
                                           const wchar_t* serialNumber) const;
    std::shared_ptr<SimDevice> findByPath(const std::string& path) const;
    void noteInit();
    void noteExit();
    void noteOpened();
    void noteClosed();

    int initCount() const;
    int openHandleCount() const;
    // hid_exit calls that left the library shut down while a handle was still open.
    int exitsWithOpenHandles() const;

private:
    SimBus() = default;
    void notify(Change change, const DeviceIdentity& identity) const;

    mutable std::mutex mutex_;
    std::map<DeviceId, std::shared_ptr<SimDevice>> devices_;
    std::map<ListenerId, Listener> listeners_;
    DeviceId nextId_ = 1;
    ListenerId nextListener_ = 1;
    int initCount_ = 0;
    int openHandles_ = 0;
    int exitsWithOpenHandles_ = 0;
};

} // namespace kvex::ampsim
