#pragma once

#include <chrono>
#include <functional>

namespace kvex::util
{

// Notices that the system was suspended: CLOCK_BOOTTIME keeps counting through a suspend while
// CLOCK_MONOTONIC stands still, so the gap between the two grows by the time spent asleep.
class SuspendDetector
{
public:
    struct ClockPair
    {
        std::chrono::nanoseconds boottime{0};
        std::chrono::nanoseconds monotonic{0};
    };
    using ClockSource = std::function<ClockPair()>;

    // Well above the jitter of reading two clocks one after the other, well below any real sleep.
    static constexpr std::chrono::milliseconds defaultThreshold{100};

    static ClockPair readSystemClocks();

    explicit SuspendDetector(ClockSource clocks = readSystemClocks,
                             std::chrono::nanoseconds threshold = defaultThreshold);

    // True when the gap grew by more than the threshold since the previous check (or construction).
    bool resumedSinceLastCheck();

private:
    ClockSource clocks_;
    std::chrono::nanoseconds threshold_;
    std::chrono::nanoseconds lastGap_;
};

} // namespace kvex::util
