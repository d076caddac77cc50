/*
 * Turns attach and detach changes on the simulated bus into the added and removed notifications of
 * a USB monitor. Starting registers a bus listener; each change gets a made-up device path and
 * goes to the callback, directly on the message thread or posted to it from elsewhere.
 */
#include "app-support/SimulatedUsbMonitor.h"

#include <juce_events/juce_events.h>

#include <cstdio>

namespace kvex::test
{

SimulatedUsbMonitor::~SimulatedUsbMonitor()
{
    stop();
}

int SimulatedUsbMonitor::start(Callback onNotification)
{
    // A second start first drops the old listener, so one change isn't delivered twice.
    stop();
    onNotification_ = std::move(onNotification);
    alive_ = std::make_shared<int>(0);
    listener_ = ampsim::SimBus::instance().addListener(
        [this](ampsim::SimBus::Change change, const ampsim::DeviceIdentity& identity)
        { deliver(change, identity); });
    return 0;
}

void SimulatedUsbMonitor::stop()
{
    if (listener_ != 0)
        ampsim::SimBus::instance().removeListener(listener_);
    listener_ = 0;
    alive_.reset();
    onNotification_ = nullptr;
}

std::string SimulatedUsbMonitor::devicePathFor(const ampsim::DeviceIdentity& identity)
{
    // Stays 0 if the path doesn't match. As an example, "sim:3" with vendor 0x1234 and product
    // 0x5678 gives ".../0003:1234:5678.0003/hidraw/hidraw3". The mask keeps the middle field to
    // four hex digits.
    unsigned instance = 0;
    std::sscanf(identity.path.c_str(), "sim:%u", &instance);
    char path[128];
    std::snprintf(path, sizeof path, "/devices/virtual/amp-sim/0003:%04X:%04X.%04X/hidraw/hidraw%u",
                  identity.vendorId, identity.productId, instance & 0xFFFFu, instance);
    return path;
}

void SimulatedUsbMonitor::deliver(ampsim::SimBus::Change change, const ampsim::DeviceIdentity& identity)
{
    Notification notification;
    notification.action = change == ampsim::SimBus::Change::attached ? Action::added : Action::removed;
    notification.devicePath = devicePathFor(identity);
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (onNotification_)
            onNotification_(notification);
        return;
    }
    // Like udev's socket, notifications from elsewhere are served by the message loop.
    std::weak_ptr<int> alive = alive_;
    // The posted call may run after a stop or after the monitor is gone. Its weak token has then
    // expired, and it is tested first, so no member is touched. A restart makes a new token, so
    // notifications queued under the old one are dropped as well.
    juce::MessageManager::callAsync(
        [this, alive, notification]
        {
            if (alive.lock() && onNotification_)
                onNotification_(notification);
        });
}

} // namespace kvex::test
