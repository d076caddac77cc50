#pragma once

#include "application/platform/ITimer.h"

#include <juce_events/juce_events.h>

namespace kvex::util
{

// ITimer on a juce::Timer: ticks on the JUCE message thread.
class JuceTimer final : public ITimer, private juce::Timer
{
public:
    JuceTimer() = default;
    ~JuceTimer() override;

    bool start(std::chrono::milliseconds interval, Callback onTick) override;
    void stop() override;
    bool isRunning() const override;

private:
    void timerCallback() override;

    Callback onTick_;
};

} // namespace kvex::util
