#pragma once

#include "corvane-message/CorvaneMessageQZ.pb.h"

#include <chrono>
#include <memory>

namespace kvex::sevo::messaging
{

// What the device layer sees of the amplifier link.
class IMessageTransport
{
public:
    virtual ~IMessageTransport() = default;

    virtual bool isConnected() = 0;
    // Takes the envelope in every case; false when the link refused it (nothing open, a message already
    // waiting to go out, or an envelope that does not encode), so the caller can retry or give up.
    virtual bool send(std::unique_ptr<CorvaneMessageQZ> message) = 0;
    // A receive that never rests: one HID poll with the link's own read time-out.
    static constexpr std::chrono::milliseconds noRest{0};

    // One HID poll. On a quiet link (nothing to send, nothing in hand, no traffic for a while) it may
    // rest up to restLimit instead; a message to send, interruptRest or the heartbeat ends it early.
    virtual void receive(std::chrono::milliseconds restLimit) = 0;
    // Ends the rest under way, or else the next one, at once.
    virtual void interruptRest() = 0;
    // One send step and one reassembly step.
    virtual void processMessages() = 0;
    virtual bool isMessageWaiting() = 0;
    virtual std::unique_ptr<CorvaneMessageQZ> retrieveDecodedMessage() = 0;
};

} // namespace kvex::sevo::messaging
