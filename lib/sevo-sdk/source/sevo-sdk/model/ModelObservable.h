#pragma once

#include "sevo-sdk/util/Subscription.h"

#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace kvex::sevo::model
{

/// Subscription bookkeeping of an observable: every subscription is filed under its owner's key
/// (the subscribing object's address) so that the owner can end all of them at once.
class ModelObservable
{
public:
    using OwnerKey = const void*;

    /// The owner map on its own, so that a guard can outlive the observable it was made for.
    class Registry
    {
    public:
        void add(OwnerKey owner, util::Subscription subscription);
        void unsubscribe(OwnerKey owner);
        void unsubscribeAll();

    private:
        static void end(const std::vector<util::Subscription>& subscriptions);

        std::unordered_map<OwnerKey, std::vector<util::Subscription>> owners;
        std::mutex mutex;
    };

    virtual ~ModelObservable();
    ModelObservable(const ModelObservable&) = delete;
    ModelObservable& operator=(const ModelObservable&) = delete;

    void addSubscription(OwnerKey owner, util::Subscription subscription);
    /// Ends the owner's subscriptions in the order they were made; nothing for an unknown owner.
    /// Once it returns, no callback of that owner runs on another thread or starts again.
    void unsubscribe(OwnerKey owner);
    void unsubscribeAll();

    /// For ObservableListenerGuard: empty once the observable is gone.
    std::weak_ptr<Registry> registry() const { return registry_; }

protected:
    ModelObservable();

    /// Subscribes on the subject, then files the subscription: the subject's replay runs before
    /// the owner map is locked.
    template <class SubjectType, class Callback>
    void subscribeTo(SubjectType& subject, OwnerKey owner, Callback callback)
    {
        addSubscription(owner, subject.subscribe(std::move(callback)));
    }

private:
    std::shared_ptr<Registry> registry_;
};

} // namespace kvex::sevo::model
