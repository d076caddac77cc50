#pragma once

#include <functional>
#include <string>

namespace kvex
{

// A source of device notifications for the USB observer: udev on a real system, the simulated
// amplifier in tests. Notifications are delivered on the JUCE message thread.
class IUsbDeviceMonitor
{
public:
    enum class Action
    {
        added,
        removed,
        changed, // any other notification (bind, change, ...)
    };

    struct Notification
    {
        Action action = Action::changed;
        std::string devicePath; // sysfs device path of the hidraw node
    };

    using Callback = std::function<void(const Notification&)>;

    virtual ~IUsbDeviceMonitor() = default;

    // Starts delivering notifications. On failure returns an error code (errno style, never 0)
    // and delivers nothing.
    virtual int start(Callback onNotification) = 0;
    virtual void stop() = 0;
};

} // namespace kvex
