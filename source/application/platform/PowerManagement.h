#pragma once

#include "application/platform/SuspendDetector.h"
#include "application/support/Signal.h"

#include <chrono>
#include <memory>

namespace kvex::util
{
class ITimer;
}

namespace kvex::sevo::ui
{

class DeviceState;

// Signals `resumed` on the JUCE message thread each time the system has come back from sleep.
class PowerManagement
{
public:
    static constexpr std::chrono::milliseconds checkInterval{1000};

    // The connection state is kept for the owner's sake; the watcher itself never reads it.
    explicit PowerManagement(DeviceState& connectionState);
    // Checks with the given timer and detector; the connection state may be absent.
    PowerManagement(DeviceState* connectionState, std::unique_ptr<util::ITimer> timer,
                    util::SuspendDetector detector);
    ~PowerManagement();

    PowerManagement(const PowerManagement&) = delete;
    PowerManagement& operator=(const PowerManagement&) = delete;

    Signal<> resumed;

private:
    class impl;
    DeviceState* connectionState_;
    std::unique_ptr<impl> impl_;
};

} // namespace kvex::sevo::ui
