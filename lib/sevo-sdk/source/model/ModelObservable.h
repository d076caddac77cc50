#pragma once

#include "util/Subscription.h"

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

    virtual ~ModelObservable();
    ModelObservable(const ModelObservable&) = delete;
    ModelObservable& operator=(const ModelObservable&) = delete;

    void addSubscription(OwnerKey owner, util::Subscription subscription);
    /// Ends the owner's subscriptions in the order they were made; nothing for an unknown owner.
    void unsubscribe(OwnerKey owner);
    void unsubscribeAll();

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
    static void end(const std::vector<util::Subscription>& subscriptions);

    std::unordered_map<OwnerKey, std::vector<util::Subscription>> owners;
    std::mutex mutex;
};

} // namespace kvex::sevo::model
