#pragma once

namespace kvex::util
{

class SubscriptionControl;

/// The subject side of a subscription: lets an ended subscription take itself off the subject's
/// list. Held weakly by the subscriber, so ending a subscription after its subject is gone is safe.
class SubscriberRegistry
{
public:
    virtual ~SubscriberRegistry() = default;
    virtual void remove(const SubscriptionControl* subscriber) = 0;
};

} // namespace kvex::util
