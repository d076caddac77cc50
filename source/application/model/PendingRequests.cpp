/*
 * Counts running requests through the lifetime of shared handles: begin raises the count, the last
 * copy of a handle lowers it, and waitForAll sleeps until it is zero.
 */
#include "application/model/PendingRequests.h"

namespace kvex::sevo::ui
{

struct PendingRequests::Share
{
    explicit Share(std::shared_ptr<State> counted)
        : state(std::move(counted))
    {
    }

    ~Share()
    {
        {
            const std::lock_guard<std::mutex> lock(state->mutex);
            --state->running;
        }
        state->ended.notify_all();
    }

    Share(const Share&) = delete;
    Share& operator=(const Share&) = delete;

    // Shared ownership keeps the mutex and condition variable valid until the destructor has
    // notified, even if the PendingRequests object is gone.
    std::shared_ptr<State> state;
};

PendingRequests::PendingRequests()
    : state(std::make_shared<State>())
{
}

std::shared_ptr<const void> PendingRequests::begin()
{
    {
        const std::lock_guard<std::mutex> lock(state->mutex);
        ++state->running;
    }
    return std::make_shared<const Share>(state);
}

void PendingRequests::waitForAll()
{
    std::unique_lock<std::mutex> lock(state->mutex);
    state->ended.wait(lock, [this] { return state->running == 0; });
}

} // namespace kvex::sevo::ui
