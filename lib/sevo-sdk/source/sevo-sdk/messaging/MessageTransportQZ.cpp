/*
 * Forwards each transport call to the message manager held by a process-wide wrapper, so all
 * objects of this class share one link and hold no state themselves.
 */
#include "sevo-sdk/messaging/MessageTransportQZ.h"

#include "sevo-sdk/messaging/QZMessageManagerWrapper.h"

#include <spdlog/spdlog.h>

namespace kvex::sevo::messaging
{
namespace
{

kvex::QZMessageManager& link()
{
    return QZMessageManagerWrapper::instance().manager();
}

} // namespace

bool MessageTransportQZ::isConnected()
{
    return link().isOpen();
}

bool MessageTransportQZ::send(std::unique_ptr<CorvaneMessageQZ> message)
{
    // Read before the move, because the pointer is null afterwards and the warning below could no
    // longer name the message. A null envelope is logged as 0, as is one with no member set.
    const int kind = message ? static_cast<int>(message->type_case()) : 0;
    if (link().sendMessage(std::move(message)))
    {
        return true;
    }
    // A refusal is never silent: the caller gets false and the log says which message was lost.
    SPDLOG_WARN("the link refused an outgoing message (member {})", kind);
    return false;
}

void MessageTransportQZ::receive(std::chrono::milliseconds restLimit)
{
    link().receive(restLimit);
}

void MessageTransportQZ::interruptRest()
{
    link().interruptRest();
}

void MessageTransportQZ::processMessages()
{
    link().processMessages();
}

bool MessageTransportQZ::isMessageWaiting()
{
    return link().isMessageWaiting();
}

std::unique_ptr<CorvaneMessageQZ> MessageTransportQZ::retrieveDecodedMessage()
{
    return link().retrieveDecodedMessage();
}

} // namespace kvex::sevo::messaging
