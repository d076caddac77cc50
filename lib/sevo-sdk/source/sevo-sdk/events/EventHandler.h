#pragma once

#include "sevo-sdk/events/EventBase.h"
#include "sevo-sdk/events/OwnedPtrQueue.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace kvex::sevo::events
{

/// Base of every event consumer: a bounded queue of owned events and one worker thread that
/// hands them, one at a time and in queue order, to matchEvent. Any thread may post.
class EventHandler
{
public:
    EventHandler();
    EventHandler(const EventHandler&) = delete;
    EventHandler& operator=(const EventHandler&) = delete;

    /// Stops the worker (this class's own stop), then destroys whatever is still queued.
    virtual ~EventHandler();

    /// Destroys every queued event unhandled and clears the pending flag.
    virtual void clearQueue();
    /// Starts the worker; ignored while a worker runs.
    virtual void start();
    /// Clears the queue, then ends and joins the worker. Must not be called from the worker.
    virtual void stop();
    /// Whether a worker thread exists. For the thread that starts and stops the handler.
    bool running() const { return workerThread != nullptr; }
    /// The subclass's dispatch: takes ownership, returns whether a case handled the event.
    virtual bool matchEvent(std::unique_ptr<EventBase> event);

    /// Pushes the event, sets the pending flag under the mutex and wakes the worker. A null event
    /// throws std::invalid_argument; on a full queue the event is destroyed and one warning logged.
    /// Virtual, so that a handler with a queue rule of its own applies it to every post, also to
    /// those made through this base.
    virtual void post(std::unique_ptr<EventBase> event);

protected:
    virtual void commandQueueWorker();
    /// Called by the worker after every event, handled or not.
    virtual void afterEvent();
    /// Called by the worker, with the mutex held, each time it comes to wait for a post; willSleep
    /// is false when a flag is already set, so it goes on at once. An override must be short and
    /// take no lock that anyone holds while posting.
    virtual void workerWaits(bool willSleep);

    /// The first step of post: false when the queue was full (the event is destroyed then).
    bool enqueue(std::unique_ptr<EventBase> event);
    /// The last steps of post: set pending under the mutex, notify the worker.
    void signalPending();

    std::atomic<bool> stopRequested{false};
    std::mutex mutex;
    std::condition_variable wakeCondition;
    std::unique_ptr<std::thread> workerThread;
    OwnedPtrQueue<EventBase> queue;
    std::atomic<bool> pending{false};

private:
    void stopWorker();
    void handle(std::unique_ptr<EventBase> event);
};

} // namespace kvex::sevo::events
