/*
 * Moves messages from calling threads to one sending thread. push hands ownership to the lock-free
 * queue as a raw pointer, and run or the destructor takes it back into a unique_ptr, so each
 * message is freed once. The mutex protects the wake-up and not the queue.
 */
#include "connect-client/connect/SegmentClientWorker.h"

#include <stdexcept>

namespace kvex::connect
{

SegmentClient::Worker::Worker(SendFunction send)
    : send_(std::move(send))
    , thread_([this] { run(); })
{
}

SegmentClient::Worker::~Worker()
{
    // Stop first, so that the worker sends nothing more of what is still queued.
    {
        // Set under the lock so that the change cannot fall between the thread's test of its
        // condition and its sleep, where the wake-up would be lost.
        const std::lock_guard<std::mutex> guard(mutex_);
        stop_ = true;
    }
    Message* raw = nullptr;
    while (queue_.pop(raw))
    {
        std::unique_ptr<Message> discarded(raw);
    }
    pending_ = false;
    wake_.notify_one();
    thread_.join();
}

void SegmentClient::Worker::push(std::unique_ptr<Message> message)
{
    if (!message)
    {
        throw std::invalid_argument("null items may not be placed in the queue");
    }
    Message* raw = message.release();
    if (!queue_.bounded_push(raw))
    {
        // Full: dropped without a word, as reporting must never hold up the caller.
        std::unique_ptr<Message> dropped(raw);
    }
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        pending_ = true;
    }
    wake_.notify_one();
}

void SegmentClient::Worker::run()
{
    for (;;)
    {
        {
            std::unique_lock<std::mutex> guard(mutex_);
            wake_.wait(guard, [this] { return pending_.load() || stop_.load(); });
            if (stop_)
            {
                return;
            }
        }
        Message* raw = nullptr;
        while (queue_.pop(raw))
        {
            std::unique_ptr<Message> message(raw);
            pending_ = false;
            // Tested again after each pop, because the destructor may have begun during the
            // previous send.
            if (stop_)
            {
                return;
            }
            send_(std::move(message));
        }
    }
}

} // namespace kvex::connect
