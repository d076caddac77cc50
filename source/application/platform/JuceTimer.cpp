/*
 * Adapts juce::Timer to ITimer by storing the callback and running it from timerCallback.
 */
#include "application/platform/JuceTimer.h"

namespace kvex::util
{

JuceTimer::~JuceTimer()
{
    stopTimer();
}

bool JuceTimer::start(std::chrono::milliseconds interval, Callback onTick)
{
    // Refused before anything changes, so a timer already running keeps its interval and callback.
    if (interval.count() <= 0)
        return false;
    onTick_ = std::move(onTick);
    startTimer(static_cast<int>(interval.count()));
    return true;
}

void JuceTimer::stop()
{
    stopTimer();
}

bool JuceTimer::isRunning() const
{
    return isTimerRunning();
}

void JuceTimer::timerCallback()
{
    // Copied: the callback may stop or restart this timer.
    const auto onTick = onTick_;
    if (onTick)
        onTick();
}

} // namespace kvex::util
