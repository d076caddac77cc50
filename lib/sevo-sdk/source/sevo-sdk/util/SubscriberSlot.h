#pragma once

#include "sevo-sdk/util/SubscriberRegistry.h"
#include "sevo-sdk/util/SubscriptionControl.h"

#include <spdlog/spdlog.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace kvex::util
{

/// One subscriber of a subject: its callback and the bookkeeping that keeps its deliveries in
/// order. At most one thread runs the callback at a time; a value that arrives meanwhile (from
/// another thread, or from inside the callback itself) is handed to the running thread, which
/// delivers it as soon as the callback returns. A value older than one already taken is dropped,
/// so the last value a subscriber sees is the subject's latest. No lock is held while the
/// callback runs.
template <class T>
class SubscriberSlot final : public SubscriptionControl
{
public:
    using Callback = std::function<void(const T&)>;

    /// takenSequence: publications stamped up to this number are not for this subscriber.
    /// claimed: the constructing thread will deliver first (a replay), so it owns the callback.
    SubscriberSlot(Callback newCallback, std::weak_ptr<SubscriberRegistry> newRegistry,
                   uint64_t takenSequence, bool claimed)
        : callback(std::move(newCallback))
        , registry(std::move(newRegistry))
        , lastSequence(takenSequence)
        , busy(claimed)
        , busyThread(claimed ? std::this_thread::get_id() : std::thread::id())
    {
    }

    SubscriberSlot(const SubscriberSlot&) = delete;
    SubscriberSlot& operator=(const SubscriberSlot&) = delete;

    /// Delivers a value stamped with sequence on the calling thread, or hands it to the thread
    /// that is running the callback.
    void deliver(uint64_t sequence, const T& value)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            if (!active || sequence <= lastSequence)
            {
                return;
            }
            lastSequence = sequence;
            if (busy)
            {
                waiting.push_back(value);
                return;
            }
            busy = true;
            busyThread = std::this_thread::get_id();
        }
        run(value);
        drain();
    }

    /// Delivers the replayed value on the thread that claimed the slot at construction.
    void deliverClaimed(const T& value)
    {
        run(value);
        drain();
    }

    void end() override
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            active = false;
            const auto self = std::this_thread::get_id();
            idle.wait(lock, [&] { return !busy || busyThread == self; });
        }
        if (const auto owner = registry.lock())
        {
            owner->remove(this);
        }
    }

    bool isActive() const override
    {
        std::lock_guard<std::mutex> lock(mutex);
        return active;
    }

private:
    void run(const T& value) const
    {
        try
        {
            callback(value);
        }
        catch (const std::exception& e)
        {
            spdlog::error("Subscriber callback failed: {}", e.what());
        }
        catch (...)
        {
            spdlog::error("Subscriber callback failed with an unknown exception");
        }
    }

    void drain()
    {
        std::unique_lock<std::mutex> lock(mutex);
        while (active && !waiting.empty())
        {
            const T next = std::move(waiting.front());
            waiting.pop_front();
            lock.unlock();
            run(next);
            lock.lock();
        }
        waiting.clear();
        busy = false;
        busyThread = std::thread::id();
        idle.notify_all();
    }

    const Callback callback;
    const std::weak_ptr<SubscriberRegistry> registry;

    mutable std::mutex mutex;
    std::condition_variable idle;
    bool active = true;
    uint64_t lastSequence;
    bool busy;
    std::thread::id busyThread;
    std::deque<T> waiting;
};

} // namespace kvex::util
