#pragma once

#include "application/ui/toolkit/CorvaneComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <atomic>

namespace kvex::sevo::ui
{

// A ring filled clockwise from twelve o'clock to the progress, with the whole percentage inside;
// outside 0 to 1 (initially -1) the spinning wait animation. It repaints itself every 50 ms while
// visible. The progress may be set from any thread (a worker's status): it shows at the next
// repaint.
class CircularProgress : public CorvaneComponent, public juce::Timer
{
public:
    CircularProgress();

    void setProgress(double newProgress) { progress.store(newProgress); }
    double getProgress() const { return progress.load(); }

    void paint(juce::Graphics& g) override;
    void timerCallback() override;

private:
    std::atomic<double> progress{-1.0};
};

} // namespace kvex::sevo::ui
