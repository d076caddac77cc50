/*
 * Forwards a handle's calls to the shared control record; a default-built handle has none, hence
 * the null checks.
 */
#include "sevo-sdk/util/Subscription.h"

#include <utility>

namespace kvex::util
{

Subscription::Subscription(std::shared_ptr<SubscriptionControl> control)
    : control(std::move(control))
{
}

void Subscription::unsubscribe() const
{
    if (control)
    {
        control->end();
    }
}

bool Subscription::isSubscribed() const
{
    return control && control->isActive();
}

} // namespace kvex::util
