#pragma once

#include <chrono>
#include <functional>

namespace kvex::util
{

// A repeating timer on the message thread. Starting a running timer restarts its interval.
class ITimer
{
public:
    using Callback = std::function<void()>;

    virtual ~ITimer() = default;
    virtual bool start(std::chrono::milliseconds interval, Callback onTick) = 0;
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};

} // namespace kvex::util
