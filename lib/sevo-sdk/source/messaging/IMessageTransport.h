#pragma once

#include "CorvaneMessageQZ.pb.h"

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
    // One HID poll.
    virtual void receive() = 0;
    // One send step and one reassembly step.
    virtual void processMessages() = 0;
    virtual bool isMessageWaiting() = 0;
    virtual std::unique_ptr<CorvaneMessageQZ> retrieveDecodedMessage() = 0;
};

} // namespace kvex::sevo::messaging
