#include "sevo-sdk/model/ModelObservable.h"

#include <utility>

namespace kvex::sevo::model
{

ModelObservable::ModelObservable()
    : registry_(std::make_shared<Registry>())
{
}

// Ends what is left, so that no callback outlives the subjects of a derived class by running
// after them; the registry itself may live on in a guard's hands, empty.
ModelObservable::~ModelObservable()
{
    registry_->unsubscribeAll();
}

void ModelObservable::addSubscription(OwnerKey owner, util::Subscription subscription)
{
    registry_->add(owner, std::move(subscription));
}

void ModelObservable::unsubscribe(OwnerKey owner)
{
    registry_->unsubscribe(owner);
}

void ModelObservable::unsubscribeAll()
{
    registry_->unsubscribeAll();
}

void ModelObservable::Registry::add(OwnerKey owner, util::Subscription subscription)
{
    std::lock_guard<std::mutex> lock(mutex);
    owners[owner].push_back(std::move(subscription));
}

// The lists are taken out under the mutex and ended after it is released: ending waits for
// deliveries on other threads, and such a delivery may itself subscribe or unsubscribe here.
void ModelObservable::Registry::unsubscribe(OwnerKey owner)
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
        owners.erase(found);
    }
    end(ending);
}

void ModelObservable::Registry::unsubscribeAll()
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
        }
        owners.clear();
    }
    end(ending);
}

void ModelObservable::Registry::end(const std::vector<util::Subscription>& subscriptions)
{
    for (const auto& subscription : subscriptions)
    {
        subscription.unsubscribe();
    }
}

} // namespace kvex::sevo::model
