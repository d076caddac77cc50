/*
 * Ties an owner's subscriptions to the lifetime of a movable guard that refers to the observable's
 * registry only weakly, so it never keeps that registry alive.
 */
#include "sevo-sdk/model/ObservableListenerGuard.h"

#include <utility>

namespace kvex::sevo::model
{

ObservableListenerGuard::ObservableListenerGuard(const ModelObservable& observable,
                                                 ModelObservable::OwnerKey owner)
    : registry(observable.registry())
    , owner(owner)
{
}

ObservableListenerGuard::ObservableListenerGuard(ObservableListenerGuard&& other) noexcept
    : registry(std::move(other.registry))
    , owner(std::exchange(other.owner, nullptr))
{
    other.registry.reset();
}

ObservableListenerGuard& ObservableListenerGuard::operator=(ObservableListenerGuard&& other) noexcept
{
    if (this != &other)
    {
        // The old subscriptions must end before the members are overwritten, since afterwards
        // nothing here would know them.
        reset();
        registry = std::move(other.registry);
        other.registry.reset();
        owner = std::exchange(other.owner, nullptr);
    }
    return *this;
}

ObservableListenerGuard::~ObservableListenerGuard()
{
    reset();
}

void ObservableListenerGuard::reset()
{
    // Locking keeps the registry alive during unsubscribe and yields null when it is gone or the
    // guard is empty, so repeated calls do nothing.
    if (const auto held = registry.lock())
    {
        held->unsubscribe(owner);
    }
    registry.reset();
    owner = nullptr;
}

} // namespace kvex::sevo::model
