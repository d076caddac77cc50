#include "model/ModelObservable.h"

#include <utility>

namespace kvex::sevo::model
{

ModelObservable::ModelObservable() = default;

ModelObservable::~ModelObservable() = default;

void ModelObservable::addSubscription(OwnerKey owner, util::Subscription subscription)
{
    std::lock_guard<std::mutex> lock(mutex);
    owners[owner].push_back(std::move(subscription));
}

// The lists are taken out under the mutex and ended after it is released: ending waits for
// deliveries on other threads, and such a delivery may itself subscribe or unsubscribe here.
void ModelObservable::unsubscribe(OwnerKey owner)
{
    std::vector<util::Subscription> ending;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = owners.find(owner);
        if (found == owners.end())
        {
            return;
        }
        ending.swap(found->second);
    }
    end(ending);
}

void ModelObservable::unsubscribeAll()
{
    std::vector<util::Subscription> ending;
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& entry : owners)
        {
            for (auto& subscription : entry.second)
            {
                ending.push_back(std::move(subscription));
            }
            entry.second.clear();
        }
    }
    end(ending);
}

void ModelObservable::end(const std::vector<util::Subscription>& subscriptions)
{
    for (const auto& subscription : subscriptions)
    {
        subscription.unsubscribe();
    }
}

} // namespace kvex::sevo::model
