#pragma once

#include "application/platform/IUsbDeviceMonitor.h"

#include <memory>

struct udev;
struct udev_monitor;

namespace kvex
{

// Watches hidraw nodes through a libudev netlink monitor whose socket is served by the JUCE
// message loop.
class UdevUsbMonitor final : public IUsbDeviceMonitor
{
public:
    UdevUsbMonitor();
    ~UdevUsbMonitor() override;

    UdevUsbMonitor(const UdevUsbMonitor&) = delete;
    UdevUsbMonitor& operator=(const UdevUsbMonitor&) = delete;

    int start(Callback onNotification) override;
    void stop() override;

private:
    struct UdevDeleter
    {
        void operator()(udev* context) const;
        void operator()(udev_monitor* monitor) const;
    };

    void readPending();

    std::unique_ptr<udev, UdevDeleter> context_;
    std::unique_ptr<udev_monitor, UdevDeleter> monitor_;
    int fd_ = -1;
    Callback onNotification_;
};

} // namespace kvex
