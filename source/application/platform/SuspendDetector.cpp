#include "application/platform/SuspendDetector.h"

#include <ctime>

namespace kvex::util
{

namespace
{

std::chrono::nanoseconds readClock(clockid_t clock)
{
    timespec now{};
    clock_gettime(clock, &now);
    return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

std::chrono::nanoseconds gapOf(const SuspendDetector::ClockPair& clocks)
{
    return clocks.boottime - clocks.monotonic;
}

} // namespace

SuspendDetector::ClockPair SuspendDetector::readSystemClocks()
{
    ClockPair clocks;
    clocks.monotonic = readClock(CLOCK_MONOTONIC);
    clocks.boottime = readClock(CLOCK_BOOTTIME);
    return clocks;
}

SuspendDetector::SuspendDetector(ClockSource clocks, std::chrono::nanoseconds threshold)
    : clocks_(std::move(clocks))
    , threshold_(threshold)
    , lastGap_(gapOf(clocks_()))
{
}

bool SuspendDetector::resumedSinceLastCheck()
{
    const auto gap = gapOf(clocks_());
    const bool resumed = gap - lastGap_ > threshold_;
    // Follow the gap both ways: a gap that shrank (clock read out of order) must not hide the next sleep.
    lastGap_ = gap;
    return resumed;
}

} // namespace kvex::util
