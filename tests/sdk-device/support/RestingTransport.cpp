/*
 * Plays a link with room for one message at each stage. send() fills queued and deliver() fills
 * incoming; processMessages() moves the first onto the wire and the second into decoded, where
 * retrieveDecodedMessage() takes it. One mutex and one condition variable serve all of this, so a
 * change wakes a resting receive and a waiting test alike.
 */
#include "support/RestingTransport.h"

namespace devicetest
{

namespace
{
constexpr auto hangGuard = std::chrono::seconds(60);
}

bool RestingTransport::send(std::unique_ptr<CorvaneMessageQZ> message)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A second send before processMessages() is refused, and its message is destroyed.
        if (queued)
        {
            return false;
        }
        queued = std::move(message);
    }
    changed.notify_all();
    return true;
}

void RestingTransport::receive(std::chrono::milliseconds restLimit)
{
    std::unique_lock<std::mutex> lock(mutex);
    // A plain poll returns without waiting and leaves interrupted as it is, so an interruption
    // stays pending for the next rest.
    if (restLimit <= noRest)
    {
        ++counts_.polls;
        changed.notify_all();
        return;
    }
    ++counts_.rests;
    // A link with something to send or to hand over is not quiet: it does not rest.
    if (!queued && !incoming)
    {
        counts_.resting = true;
        changed.notify_all();
        // An interruption that came before the rest began is still set here and ends it at once,
        // so it is not lost. The length of restLimit plays no part.
        changed.wait(lock, [this] { return interrupted || queued != nullptr || incoming != nullptr; });
        counts_.resting = false;
    }
    // One rest uses up the interruption, even when a waiting message kept it from resting;
    // otherwise the next rest would end at once too.
    interrupted = false;
    changed.notify_all();
}

void RestingTransport::interruptRest()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        interrupted = true;
        ++counts_.interruptions;
    }
    changed.notify_all();
}

void RestingTransport::processMessages()
{
    std::lock_guard<std::mutex> lock(mutex);
    if (queued)
    {
        wire_.push_back(*queued);
        queued.reset();
        counts_.sent = wire_.size();
    }
    // While a decoded message has not been fetched, the incoming one stays where it is and does
    // not overwrite it.
    if (incoming && !decoded)
    {
        decoded = std::move(incoming);
    }
    changed.notify_all();
}

bool RestingTransport::isMessageWaiting()
{
    std::lock_guard<std::mutex> lock(mutex);
    return decoded != nullptr;
}

std::unique_ptr<CorvaneMessageQZ> RestingTransport::retrieveDecodedMessage()
{
    std::lock_guard<std::mutex> lock(mutex);
    // Moving out leaves decoded null, so isMessageWaiting() turns false. With nothing decoded the
    // caller gets null.
    return std::move(decoded);
}

void RestingTransport::deliver(const CorvaneMessageQZ& message)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        // A second delivery before processMessages() replaces the first.
        incoming = std::make_unique<CorvaneMessageQZ>(message);
    }
    changed.notify_all();
}

RestingTransport::Counts RestingTransport::counts() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return counts_;
}

std::vector<CorvaneMessageQZ> RestingTransport::wire() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return wire_;
}

bool RestingTransport::waitFor(const std::function<bool(const Counts&)>& condition) const
{
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, hangGuard, [&] { return condition(counts_); });
}

} // namespace devicetest
