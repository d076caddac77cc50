/*
 * Delivers udev events for hidraw nodes to a callback run by the JUCE message loop. start builds
 * the udev context, the monitor, its filter and its socket in that order and registers the
 * descriptor last; whenever the socket is readable, readPending turns the queued events into
 * notifications. stop unregisters the descriptor before it releases the monitor and the context.
 * It also runs at the head of start and in the destructor, so it must cope with nothing having
 * been started.
 */
#include "application/platform/UdevUsbMonitor.h"

#include <juce_events/juce_events.h>
#include <libudev.h>

#include <cerrno>
#include <cstring>

namespace kvex
{

namespace
{

// The fallback keeps the result non-zero when libudev returns null without setting errno, because
// 0 from start means success.
int lastErrorOr(int fallback)
{
    return errno != 0 ? errno : fallback;
}

// A missing action and words other than "add" and "remove", such as "change" or "bind", all count
// as changed.
IUsbDeviceMonitor::Action actionFromText(const char* action)
{
    if (action == nullptr)
        return IUsbDeviceMonitor::Action::changed;
    if (std::strcmp(action, "add") == 0)
        return IUsbDeviceMonitor::Action::added;
    if (std::strcmp(action, "remove") == 0)
        return IUsbDeviceMonitor::Action::removed;
    return IUsbDeviceMonitor::Action::changed;
}

} // namespace

void UdevUsbMonitor::UdevDeleter::operator()(udev* context) const
{
    udev_unref(context);
}

void UdevUsbMonitor::UdevDeleter::operator()(udev_monitor* monitor) const
{
    udev_monitor_unref(monitor);
}

UdevUsbMonitor::UdevUsbMonitor() = default;

UdevUsbMonitor::~UdevUsbMonitor()
{
    stop();
}

int UdevUsbMonitor::start(Callback onNotification)
{
    stop();
    // Clears what an earlier call left behind, which lastErrorOr would otherwise report as the
    // cause.
    errno = 0;
    context_.reset(udev_new());
    if (!context_)
        return lastErrorOr(ENOMEM);
    monitor_.reset(udev_monitor_new_from_netlink(context_.get(), "udev"));
    if (!monitor_)
        return lastErrorOr(EPROTONOSUPPORT);
    // The filter goes in before receiving is enabled, so events of other subsystems are not
    // queued. libudev reports failures as negative errno values, which are returned here as
    // positive ones: -12 becomes 12.
    if (const int error = udev_monitor_filter_add_match_subsystem_devtype(monitor_.get(), "hidraw", nullptr);
        error < 0)
        return -error;
    if (const int error = udev_monitor_enable_receiving(monitor_.get()); error < 0)
        return -error;
    fd_ = udev_monitor_get_fd(monitor_.get());
    if (fd_ < 0)
        return -fd_;

    onNotification_ = std::move(onNotification);
    // Registered only after every step that can fail, so an error return leaves no callback behind
    // for the message loop to run.
    juce::LinuxEventLoop::registerFdCallback(fd_, [this](int) { readPending(); });
    return 0;
}

void UdevUsbMonitor::stop()
{
    if (fd_ >= 0)
        juce::LinuxEventLoop::unregisterFdCallback(fd_);
    // Marks the descriptor as unregistered, so a second stop skips that step.
    fd_ = -1;
    monitor_.reset();
    context_.reset();
    onNotification_ = nullptr;
}

void UdevUsbMonitor::readPending()
{
    // The socket is non-blocking: drain everything that is queued.
    while (monitor_)
    {
        udev_device* device = udev_monitor_receive_device(monitor_.get());
        if (device == nullptr)
            return;
        Notification notification;
        notification.action = actionFromText(udev_device_get_action(device));
        if (const char* path = udev_device_get_devpath(device))
            notification.devicePath = path;
        // The action and path texts belong to the device, so both are read before it is released.
        udev_device_unref(device);
        if (onNotification_)
            onNotification_(notification);
    }
}

} // namespace kvex
