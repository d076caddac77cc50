#pragma once

#include "application/platform/ITimer.h"

#include <chrono>
#include <memory>
#include <vector>

namespace kvex::test
{

// Test time: only advance() moves it, and advance() fires the timers that fall due on the way, in
// the order of their deadlines.
class ManualClock
{
public:
    std::chrono::milliseconds now() const { return now_; }
    void advance(std::chrono::milliseconds by);
    void advanceTo(std::chrono::milliseconds time);

    // A timer running on this clock; the clock must outlive it.
    std::unique_ptr<util::ITimer> makeTimer();

private:
    class Timer;
    friend class Timer;

    Timer* nextDue(std::chrono::milliseconds until) const;

    std::chrono::milliseconds now_{0};
    std::vector<Timer*> timers_;
};

} // namespace kvex::test
