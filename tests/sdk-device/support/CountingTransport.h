#pragma once

#include "sevo-sdk/messaging/IMessageTransport.h"

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>

namespace devicetest
{

/// Passes everything to the real transport and counts the requests handed to it and the receive
/// thread's polls, so a test can tell when the worker has sent and when the receive thread has
/// finished what it was doing.
class CountingTransport : public kvex::sevo::messaging::IMessageTransport
{
public:
    explicit CountingTransport(std::shared_ptr<IMessageTransport> inner);

    bool isConnected() override;
    bool send(std::unique_ptr<CorvaneMessageQZ> message) override;
    void receive(std::chrono::milliseconds restLimit) override;
    void interruptRest() override;
    void processMessages() override;
    bool isMessageWaiting() override;
    std::unique_ptr<CorvaneMessageQZ> retrieveDecodedMessage() override;

    std::size_t polls() const;
    /// Polls that were allowed to rest on a quiet link.
    std::size_t restingPolls() const;
    /// Waits until at least count requests were handed over (a bound keeps a broken test from hanging).
    bool waitForSends(std::size_t count) const;
    bool waitForPolls(std::size_t count) const;

    /// Keeps the worker inside its next send, after the amplifier has the message, until
    /// releaseHeldSend(): what another thread does then lands between the send and whatever the
    /// worker does once the send returns.
    void holdAfterNextSend();
    /// Waits until the worker is held (a bound keeps a broken test from hanging).
    bool waitUntilSendHeld() const;
    void releaseHeldSend();

private:
    std::shared_ptr<IMessageTransport> inner;
    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::size_t sends = 0;
    std::size_t polls_ = 0;
    std::size_t restingPolls_ = 0;
    bool holdNextSend = false;
    bool sendHeld = false;
};

} // namespace devicetest
