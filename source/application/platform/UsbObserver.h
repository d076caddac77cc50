#pragma once

#include "application/support/Signal.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kvex
{

class IUsbDeviceMonitor;
namespace util
{
class ITimer;
}

// Signals, on the JUCE message thread, when a watched USB device arrives or a device of a watched
// vendor is removed. Arrivals are reported once the notifications about them have been quiet for
// 200 ms; removals at once. Every watched device already attached is reported as an arrival once,
// from the message loop, after construction.
class UsbObserver
{
public:
    // Vendor id in the low 16 bits, product id in the high 16 bits; 0 means no id.
    using UsbId = std::uint32_t;

    static constexpr std::chrono::milliseconds debounceInterval{200};

    static constexpr UsbId makeUsbId(std::uint16_t vendorId, std::uint16_t productId)
    {
        return static_cast<UsbId>(vendorId) | (static_cast<UsbId>(productId) << 16);
    }
    static constexpr std::uint16_t vendorOf(UsbId id) { return static_cast<std::uint16_t>(id & 0xFFFFu); }
    static constexpr std::uint16_t productOf(UsbId id) { return static_cast<std::uint16_t>(id >> 16); }

    // Reads the ids from the HID device's directory in a sysfs device path
    // ("/devices/.../0003:1ED8:0037.0004/hidraw/hidraw2"); only USB-attached devices (bus 0003) give
    // an id, anything else gives 0.
    static UsbId parseUsbId(const std::string& devicePath);

    // Watches with a udev monitor of hidraw nodes.
    explicit UsbObserver(std::vector<UsbId> watchedIds);
    // Watches with the given monitor and debounce timer.
    UsbObserver(std::vector<UsbId> watchedIds, std::unique_ptr<IUsbDeviceMonitor> monitor,
                std::unique_ptr<util::ITimer> timer);
    ~UsbObserver();

    UsbObserver(const UsbObserver&) = delete;
    UsbObserver& operator=(const UsbObserver&) = delete;

    sevo::ui::Signal<const UsbId&> arrived;
    sevo::ui::Signal<const UsbId&> removed;

private:
    class impl;
    std::unique_ptr<impl> impl_;
};

} // namespace kvex
