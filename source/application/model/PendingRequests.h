#pragma once

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace kvex::sevo::ui
{

// Counts the web requests of a controller that have not ended yet, so that the controller can let
// them end before the account client they use goes away. A request counts from `begin` until
// every copy of the share it got is gone; the callback handed to the web client holds the share
// (and nothing posted to the message thread may, or the wait would never end).
class PendingRequests
{
public:
    PendingRequests();

    PendingRequests(const PendingRequests&) = delete;
    PendingRequests& operator=(const PendingRequests&) = delete;

    std::shared_ptr<const void> begin();
    // Blocks until no share is left.
    void waitForAll();

private:
    struct State
    {
        std::mutex mutex;
        std::condition_variable ended;
        std::size_t running = 0;
    };
    struct Share;

    std::shared_ptr<State> state;
};

} // namespace kvex::sevo::ui
