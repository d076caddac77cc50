/*
 * Forwards transport calls to an inner transport, counting sends and polls under one mutex and
 * waking waiting tests through one condition variable. To use the hold, a test calls
 * holdAfterNextSend before the worker sends, then waitUntilSendHeld, and releaseHeldSend once its
 * own step is done. Inner calls run with no lock held, so a receive that blocks does not keep a
 * test from reading the counts.
 */
#include "support/CountingTransport.h"

#include <chrono>
#include <utility>

namespace devicetest
{

namespace
{
constexpr auto hangGuard = std::chrono::seconds(60);
}

CountingTransport::CountingTransport(std::shared_ptr<IMessageTransport> inner)
    : inner(std::move(inner))
{
}

bool CountingTransport::isConnected()
{
    return inner->isConnected();
}

bool CountingTransport::send(std::unique_ptr<CorvaneMessageQZ> message)
{
    // The message is handed over before the count rises, so a test woken by waitForSends knows the
    // inner transport has had it. Refused sends count too.
    const bool accepted = inner->send(std::move(message));
    std::unique_lock<std::mutex> lock(mutex);
    ++sends;
    // The exchange uses up the request, so one call to holdAfterNextSend holds one send. When
    // nothing was asked for, sendHeld is false and the wait below ends at once.
    sendHeld = std::exchange(holdNextSend, false);
    changed.notify_all();
    changed.wait_for(lock, hangGuard, [this] { return !sendHeld; });
    return accepted;
}

void CountingTransport::receive(std::chrono::milliseconds restLimit)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // Counted before the inner receive: once the receive thread enters poll n + 1, it is done
        // with poll n and what followed it.
        ++polls_;
        restingPolls_ += restLimit > noRest ? 1 : 0;
        changed.notify_all();
    }
    inner->receive(restLimit);
}

void CountingTransport::interruptRest()
{
    inner->interruptRest();
}

void CountingTransport::processMessages()
{
    inner->processMessages();
}

bool CountingTransport::isMessageWaiting()
{
    return inner->isMessageWaiting();
}

std::unique_ptr<CorvaneMessageQZ> CountingTransport::retrieveDecodedMessage()
{
    return inner->retrieveDecodedMessage();
}

std::size_t CountingTransport::polls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return polls_;
}

std::size_t CountingTransport::restingPolls() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return restingPolls_;
}

bool CountingTransport::waitForSends(std::size_t count) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, hangGuard, [&] { return sends >= count; });
}

bool CountingTransport::waitForPolls(std::size_t count) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, hangGuard, [&] { return polls_ >= count; });
}

void CountingTransport::holdAfterNextSend()
{
    std::lock_guard<std::mutex> lock(mutex);
    holdNextSend = true;
}

bool CountingTransport::waitUntilSendHeld() const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, hangGuard, [this] { return sendHeld; });
}

void CountingTransport::releaseHeldSend()
{
    std::lock_guard<std::mutex> lock(mutex);
    sendHeld = false;
    changed.notify_all();
}

} // namespace devicetest
