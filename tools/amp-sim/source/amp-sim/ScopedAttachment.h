#pragma once

#include "amp-sim/SimBus.h"

#include <memory>

namespace kvex::ampsim
{

// Attaches a device to the bus for the lifetime of this object (a test fixture's member, typically).
template <typename Device>
class ScopedAttachment
{
public:
    explicit ScopedAttachment(std::shared_ptr<Device> device)
        : device_(std::move(device))
        , id_(SimBus::instance().attach(device_))
    {
    }
    ~ScopedAttachment() { SimBus::instance().detach(id_); }
    ScopedAttachment(const ScopedAttachment&) = delete;
    ScopedAttachment& operator=(const ScopedAttachment&) = delete;

    Device& operator*() const { return *device_; }
    Device* operator->() const { return device_.get(); }
    const std::shared_ptr<Device>& device() const { return device_; }
    SimBus::DeviceId id() const { return id_; }
    // Unplugs now; the destructor then has nothing left to do.
    void detach() { SimBus::instance().detach(id_); }

private:
    std::shared_ptr<Device> device_;
    SimBus::DeviceId id_;
};

} // namespace kvex::ampsim
