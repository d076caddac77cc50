#pragma once

#include "sevo-sdk/events/EventBase.h"

#include <memory>

namespace kvex::sevo::messaging
{

/// Turns events into amplifier messages and back, for one envelope type. Stateless: one object may
/// serve the device handler's worker and its receive thread at the same time.
template <class MessageType>
class ICorvaneMessageTranslator
{
public:
    virtual ~ICorvaneMessageTranslator() = default;

    /// Whether a final answer of case answerCase may end the wait for a request of case awaitedCase
    /// (both are envelope one-of field numbers).
    virtual bool isExpectedResponse(int awaitedCase, int answerCase) const = 0;

    /// The message for an amplifier-bound event, or null when the event has none. The event stays
    /// with the caller.
    virtual std::unique_ptr<MessageType> eventToCorvaneMessage(const events::EventBase& event) const = 0;

    /// The event for a received message, or null. The message is consumed in every case.
    virtual std::unique_ptr<events::EventBase>
    corvaneMessageToEvent(std::unique_ptr<MessageType> message) const = 0;
};

} // namespace kvex::sevo::messaging
