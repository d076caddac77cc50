#pragma once

#include "sevo-sdk/model/ModelObservable.h"

#include <memory>

namespace kvex::sevo::model
{

/// An (observable, owner) pair whose end ends every subscription the owner holds on that
/// observable. Owners keep one per observable they subscribe to, declared after the members
/// their callbacks use, so the subscriptions end first. Safe when the observable went first
/// (a replaced device): then there is nothing left to end.
class ObservableListenerGuard
{
public:
    ObservableListenerGuard() = default;
    ObservableListenerGuard(const ModelObservable& observable, ModelObservable::OwnerKey owner);
    ObservableListenerGuard(ObservableListenerGuard&& other) noexcept;
    /// Ends the subscriptions this guard held before taking the other's.
    ObservableListenerGuard& operator=(ObservableListenerGuard&& other) noexcept;
    ObservableListenerGuard(const ObservableListenerGuard&) = delete;
    ObservableListenerGuard& operator=(const ObservableListenerGuard&) = delete;
    ~ObservableListenerGuard();

    /// Ends the subscriptions now; the guard is empty afterwards.
    void reset();

private:
    std::weak_ptr<ModelObservable::Registry> registry;
    ModelObservable::OwnerKey owner = nullptr;
};

} // namespace kvex::sevo::model
