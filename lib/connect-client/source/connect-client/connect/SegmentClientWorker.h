#pragma once

#include "connect-client/connect/SegmentClient.h"

#include <boost/lockfree/queue.hpp>

#include <atomic>
#include <condition_variable>
#include <thread>

namespace kvex::connect
{

// One thread that empties a bounded queue of 256 messages into a send function. A push onto a
// full queue drops the message silently; messages still queued at destruction are discarded.
class SegmentClient::Worker
{
public:
    static constexpr size_t queueCapacity = 256;
    using SendFunction = std::function<void(std::unique_ptr<Message>)>;

    explicit Worker(SendFunction send);
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker();

    // Throws std::invalid_argument for a null message.
    void push(std::unique_ptr<Message> message);

private:
    void run();

    std::atomic<bool> stop_{false};
    std::atomic<bool> pending_{false};
    std::mutex mutex_;
    std::condition_variable wake_;
    boost::lockfree::queue<Message*, boost::lockfree::capacity<queueCapacity>> queue_;
    SendFunction send_;
    // Started last, once everything it uses exists.
    std::thread thread_;
};

} // namespace kvex::connect
