#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace testsupport
{

/// Polls until the condition holds. The bound only keeps a broken test from hanging; no test
/// asserts on how long anything takes.
inline bool eventually(const std::function<bool()>& condition)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int polls = 0; !condition(); ++polls)
    {
        if (std::chrono::steady_clock::now() > giveUp)
        {
            return false;
        }
        if (polls < 1000)
        {
            std::this_thread::yield();
        }
        else
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    return true;
}

/// A gate a worker thread waits at until the test opens it.
class Gate
{
public:
    // Notifies under the lock: a passing thread may destroy the gate as soon as it is through.
    void open()
    {
        std::lock_guard<std::mutex> lock(mutex);
        isOpen = true;
        changed.notify_all();
    }
    void close()
    {
        std::lock_guard<std::mutex> lock(mutex);
        isOpen = false;
    }
    void pass()
    {
        std::unique_lock<std::mutex> lock(mutex);
        ++waiting;
        changed.notify_all();
        changed.wait(lock, [this] { return isOpen; });
        --waiting;
    }
    /// Waits until a thread stands at the closed gate.
    bool awaitArrival()
    {
        std::unique_lock<std::mutex> lock(mutex);
        return changed.wait_for(lock, std::chrono::seconds(60), [this] { return waiting > 0; });
    }

private:
    std::mutex mutex;
    std::condition_variable changed;
    bool isOpen = true;
    int waiting = 0;
};

} // namespace testsupport
