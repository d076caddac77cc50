#pragma once

#include "sevo-sdk/messaging/IMessageTransport.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace devicetest
{

/// A link that is always open and rests as the real one does when asked to: a receive with a rest
/// limit waits, for as long as it takes, until a message is sent or the rest is interrupted. It has
/// no heartbeat and no clock, so only those two can end a rest. Counts every wait it was asked for
/// and puts what processMessages sends on its wire; answers come when the test hands them in.
class RestingTransport : public kvex::sevo::messaging::IMessageTransport
{
public:
    bool isConnected() override { return true; }
    bool send(std::unique_ptr<CorvaneMessageQZ> message) override;
    void receive(std::chrono::milliseconds restLimit) override;
    void interruptRest() override;
    void processMessages() override;
    bool isMessageWaiting() override;
    std::unique_ptr<CorvaneMessageQZ> retrieveDecodedMessage() override;

    /// The next turn finds this message decoded.
    void deliver(const CorvaneMessageQZ& message);

    struct Counts
    {
        /// Receives asked to rest, and those asked for the plain 1 ms poll.
        std::size_t rests = 0;
        std::size_t polls = 0;
        /// A receive is resting now.
        bool resting = false;
        std::size_t interruptions = 0;
        std::size_t sent = 0;
    };
    Counts counts() const;
    std::vector<CorvaneMessageQZ> wire() const;
    /// Waits until the counts satisfy the condition (a bound keeps a broken test from hanging).
    bool waitFor(const std::function<bool(const Counts&)>& condition) const;

private:
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::unique_ptr<CorvaneMessageQZ> queued;
    std::unique_ptr<CorvaneMessageQZ> incoming;
    std::unique_ptr<CorvaneMessageQZ> decoded;
    std::vector<CorvaneMessageQZ> wire_;
    bool interrupted = false;
    Counts counts_;
};

} // namespace devicetest
