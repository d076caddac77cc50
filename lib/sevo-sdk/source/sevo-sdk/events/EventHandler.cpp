/*
 * Runs a single worker thread that takes owned events from a bounded queue, passes them to the
 * virtual matchEvent and then calls afterEvent. Posting pushes first and sets pending afterwards,
 * the reverse of the worker, which clears pending before it drains. Setting stopRequested ends the
 * worker between two events, not in the middle of one. Both flags are raised under the mutex that
 * guards the worker's wait.
 */
#include "sevo-sdk/events/EventHandler.h"

#include "sevo-sdk/util/Logging.h"

#include <exception>
#include <utility>

namespace kvex::sevo::events
{

EventHandler::EventHandler() = default;

EventHandler::~EventHandler()
{
    EventHandler::stop();
}

void EventHandler::clearQueue()
{
    while (queue.pop())
    {
    }
    pending = false;
}

void EventHandler::start()
{
    if (workerThread)
    {
        return;
    }
    // Reset before the thread exists: a flag left over from an earlier stop would make the new
    // worker return at once.
    stopRequested = false;
    workerThread = std::make_unique<std::thread>([this] { commandQueueWorker(); });
}

void EventHandler::stop()
{
    clearQueue();
    stopWorker();
}

void EventHandler::stopWorker()
{
    if (!workerThread)
    {
        return;
    }
    {
        // Without the mutex the flag could change between the worker's predicate check and its
        // sleep; the notify would be lost and join would hang.
        std::lock_guard<std::mutex> lock(mutex);
        stopRequested = true;
    }
    wakeCondition.notify_one();
    workerThread->join();
    workerThread.reset();
}

bool EventHandler::matchEvent(std::unique_ptr<EventBase> /*event*/)
{
    return false;
}

void EventHandler::post(std::unique_ptr<EventBase> event)
{
    enqueue(std::move(event));
    signalPending();
}

bool EventHandler::enqueue(std::unique_ptr<EventBase> event)
{
    if (queue.push(event))
    {
        return true;
    }
    SEVO_LOG(spdlog::level::warn, "kvex::sevo::events::EventHandler::post",
             "*** EventHandler::post queue full, event dropped");
    // A failed push left the event in the parameter, so it is destroyed on return.
    return false;
}

void EventHandler::signalPending()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending = true;
    }
    wakeCondition.notify_one();
}

void EventHandler::commandQueueWorker()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> lock(mutex);
            workerWaits(!pending.load() && !stopRequested.load());
            wakeCondition.wait(lock, [this] { return pending.load() || stopRequested.load(); });
            if (stopRequested)
            {
                return;
            }
            // Cleared once per wake-up, before draining: an event pushed after this point sets the
            // flag again, and a flag set for an event already drained costs one empty pass, never a
            // spin.
            pending.exchange(false);
        }
        while (auto event = queue.pop())
        {
            // A stop during a drain drops the event just popped: it is destroyed here without
            // reaching matchEvent.
            if (stopRequested)
            {
                return;
            }
            handle(std::move(event));
        }
    }
}

void EventHandler::handle(std::unique_ptr<EventBase> event)
{
    // Starts true so that a throwing matchEvent logs only its exception and not the unhandled
    // message too.
    bool handled = true;
    try
    {
        handled = matchEvent(std::move(event));
    }
    catch (const std::exception& e)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::events::EventHandler::commandQueueWorker",
                 "Exception while handling an event: {}", e.what());
    }
    catch (...)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::events::EventHandler::commandQueueWorker",
                 "Unknown exception while handling an event");
    }
    if (!handled)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::events::EventHandler::commandQueueWorker",
                 "Event was unhandled!");
    }
    // A separate try block: afterEvent runs even when matchEvent threw, and an exception leaving
    // the thread function would terminate the program.
    try
    {
        afterEvent();
    }
    catch (const std::exception& e)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::events::EventHandler::commandQueueWorker",
                 "Exception after an event: {}", e.what());
    }
    catch (...)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::events::EventHandler::commandQueueWorker",
                 "Unknown exception after an event");
    }
}

void EventHandler::afterEvent() {}

void EventHandler::workerWaits(bool /*willSleep*/) {}

} // namespace kvex::sevo::events
