#pragma once

#include "sevo-sdk/messaging/IMessageTransport.h"

namespace kvex::sevo::messaging
{

// The transport of the QZ line: every call goes to the one process-wide link.
class MessageTransportQZ : public IMessageTransport
{
public:
    bool isConnected() override;
    bool send(std::unique_ptr<CorvaneMessageQZ> message) override;
    void receive(std::chrono::milliseconds restLimit) override;
    void interruptRest() override;
    void processMessages() override;
    bool isMessageWaiting() override;
    std::unique_ptr<CorvaneMessageQZ> retrieveDecodedMessage() override;
};

} // namespace kvex::sevo::messaging
