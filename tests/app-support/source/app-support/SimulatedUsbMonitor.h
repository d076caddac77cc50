#pragma once

#include "application/platform/IUsbDeviceMonitor.h"

#include "amp-sim/SimBus.h"

#include <memory>

namespace kvex::test
{

// The USB monitor of tests: every device the simulated amplifier's bus attaches or detaches (plug,
// unplug, a switch into update mode) becomes the notification udev would give for its hidraw node.
class SimulatedUsbMonitor final : public IUsbDeviceMonitor
{
public:
    SimulatedUsbMonitor() = default;
    ~SimulatedUsbMonitor() override;

    int start(Callback onNotification) override;
    void stop() override;

    // The sysfs path of the hidraw node udev would report for a simulated device.
    static std::string devicePathFor(const ampsim::DeviceIdentity& identity);

private:
    void deliver(ampsim::SimBus::Change change, const ampsim::DeviceIdentity& identity);

    Callback onNotification_;
    ampsim::SimBus::ListenerId listener_ = 0;
    std::shared_ptr<int> alive_;
};

} // namespace kvex::test
