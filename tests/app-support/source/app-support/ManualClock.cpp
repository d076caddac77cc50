/*
 * Simulates time for code that takes timers. Each timer enters itself in its clock's list on
 * construction and leaves it on destruction. Advancing repeatedly picks the earliest running timer
 * due by the target, moves the clock to that deadline and fires it.
 */
#include "app-support/ManualClock.h"

#include <algorithm>

namespace kvex::test
{

class ManualClock::Timer final : public util::ITimer
{
public:
    explicit Timer(ManualClock& clock)
        : clock_(clock)
    {
        clock_.timers_.push_back(this);
    }

    ~Timer() override
    {
        auto& timers = clock_.timers_;
        timers.erase(std::remove(timers.begin(), timers.end(), this), timers.end());
    }

    bool start(std::chrono::milliseconds interval, Callback onTick) override
    {
        // A zero interval would never move the deadline on, and advancing would loop forever.
        if (interval.count() <= 0)
            return false;
        interval_ = interval;
        deadline_ = clock_.now() + interval;
        onTick_ = std::move(onTick);
        running_ = true;
        return true;
    }

    void stop() override { running_ = false; }
    bool isRunning() const override { return running_; }

    std::chrono::milliseconds deadline() const { return deadline_; }

    void fire()
    {
        // The next deadline is set before the callback, so a restart or stop made inside it stays
        // in force. The callback runs from a copy because a restart replaces the stored one.
        deadline_ += interval_;
        const auto onTick = onTick_;
        onTick();
    }

private:
    ManualClock& clock_;
    std::chrono::milliseconds interval_{0};
    std::chrono::milliseconds deadline_{0};
    Callback onTick_;
    bool running_ = false;
};

void ManualClock::advance(std::chrono::milliseconds by)
{
    advanceTo(now_ + by);
}

void ManualClock::advanceTo(std::chrono::milliseconds time)
{
    // With a 10 ms timer started at 0, advancing to 25 fires at 10 and 20, then leaves the clock
    // at 25.
    while (Timer* due = nextDue(time))
    {
        now_ = due->deadline();
        due->fire();
    }
    now_ = std::max(now_, time);
}

ManualClock::Timer* ManualClock::nextDue(std::chrono::milliseconds until) const
{
    Timer* next = nullptr;
    for (Timer* timer : timers_)
    {
        // The strict comparison lets the timer created first win a tie.
        if (timer->isRunning() && timer->deadline() <= until &&
            (next == nullptr || timer->deadline() < next->deadline()))
            next = timer;
    }
    return next;
}

std::unique_ptr<util::ITimer> ManualClock::makeTimer()
{
    return std::make_unique<Timer>(*this);
}

} // namespace kvex::test
