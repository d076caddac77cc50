#pragma once

#include <juce_events/juce_events.h>

#include <functional>

namespace kvex::sevo::ui
{

// Runs one stored function once, a delay after `execute`. A later `execute` replaces a pending
// function and restarts the delay; `cancel` drops it. Destruction drops it too.
class DelayedExecute : public juce::Timer
{
public:
    DelayedExecute() = default;
    ~DelayedExecute() override;

    DelayedExecute(const DelayedExecute&) = delete;
    DelayedExecute& operator=(const DelayedExecute&) = delete;

    void execute(std::function<void()> function, int milliseconds);
    void cancel();

    void timerCallback() override;

private:
    std::function<void()> function_;
};

} // namespace kvex::sevo::ui
