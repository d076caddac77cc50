#pragma once

#include "sevo-sdk/util/SubscriptionControl.h"

#include <memory>

namespace kvex::util
{

/// Handle of one subscription to a subject. Copies refer to the same subscription. Dropping a
/// handle does not end the subscription; only unsubscribe does.
class Subscription
{
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<SubscriptionControl> control);

    /// Idempotent and safe after the subject is gone. Once it returns no new delivery starts; it
    /// waits for a delivery still running on another thread, never for one on the calling thread.
    void unsubscribe() const;
    bool isSubscribed() const;

private:
    std::shared_ptr<SubscriptionControl> control;
};

} // namespace kvex::util
