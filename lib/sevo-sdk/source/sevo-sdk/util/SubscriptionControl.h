#pragma once

namespace kvex::util
{

/// What a subscription handle needs of the subscriber record behind it.
class SubscriptionControl
{
public:
    virtual ~SubscriptionControl() = default;

    /// Ends the subscription; idempotent. Returns once no delivery runs on another thread.
    virtual void end() = 0;
    virtual bool isActive() const = 0;
};

} // namespace kvex::util
