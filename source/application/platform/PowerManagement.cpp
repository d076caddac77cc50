/*
 * Runs a suspend detector from a timer callback and emits the owner's signal when a check reports
 * a resume. The constructors choose the timer and detector and hand them to the nested impl, which
 * starts the timer last and stops it before anything the callback uses is destroyed.
 */
#include "application/platform/PowerManagement.h"

#include "application/platform/ITimer.h"
#include "application/platform/JuceTimer.h"

#include <spdlog/spdlog.h>

namespace kvex::sevo::ui
{

class PowerManagement::impl
{
public:
    impl(Signal<>& resumedSignal, std::unique_ptr<util::ITimer> timer, util::SuspendDetector detector)
        : resumed_(resumedSignal)
        , timer_(std::move(timer))
        , detector_(std::move(detector))
    {
        if (!timer_->start(checkInterval, [this] { onPowerEvent(); }))
            spdlog::error("Unable to start timer");
    }

    ~impl() { timer_->stop(); }

private:
    void onPowerEvent()
    {
        if (detector_.resumedSinceLastCheck())
            resumed_.emit();
    }

    // Belongs to PowerManagement, which declares it before impl_, so it is destroyed after this
    // reference.
    Signal<>& resumed_;
    std::unique_ptr<util::ITimer> timer_;
    util::SuspendDetector detector_;
};

PowerManagement::PowerManagement(DeviceState& connectionState)
    : PowerManagement(&connectionState, std::make_unique<util::JuceTimer>(), util::SuspendDetector())
{
}

PowerManagement::PowerManagement(DeviceState* connectionState, std::unique_ptr<util::ITimer> timer,
                                 util::SuspendDetector detector)
    : connectionState_(connectionState)
    , impl_(std::make_unique<impl>(resumed, std::move(timer), std::move(detector)))
{
}

PowerManagement::~PowerManagement() = default;

} // namespace kvex::sevo::ui
