#pragma once

#include "sevo-sdk/util/SubscriberRegistry.h"
#include "sevo-sdk/util/SubscriberSlot.h"
#include "sevo-sdk/util/Subscription.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

namespace kvex::util
{

/// A publication stamped by a subject but not yet delivered: the subscribers at stamping time,
/// the stamp's sequence number and the value. Stamping several publications under one lock of
/// the caller's and delivering them afterwards keeps their order the same on every subject.
template <class T>
struct SubjectPublication
{
    std::shared_ptr<const std::vector<std::shared_ptr<SubscriberSlot<T>>>> subscribers;
    uint64_t sequence = 0;
    T value;
};

/// Shared state of a subject. Subscribers keep it weakly; the subscriber list is replaced as a
/// whole (copy on write), so a publisher takes one snapshot under the lock and delivers without it.
template <class T>
class SubjectCore final : public SubscriberRegistry, public std::enable_shared_from_this<SubjectCore<T>>
{
public:
    using Slot = SubscriberSlot<T>;
    using SlotList = std::vector<std::shared_ptr<Slot>>;
    using Callback = typename Slot::Callback;

    /// A replaying core keeps every published value for the next subscriber.
    SubjectCore(std::optional<T> initial, bool newReplays)
        : replays(newReplays)
        , latest(std::move(initial))
        , slots(std::make_shared<const SlotList>())
    {
    }

    Subscription subscribe(Callback callback)
    {
        std::shared_ptr<Slot> slot;
        std::optional<T> replay;
        {
            std::lock_guard<std::mutex> lock(mutex);
            replay = latest;
            slot = std::make_shared<Slot>(std::move(callback), this->weak_from_this(), sequence,
                                          replay.has_value());
            auto grown = std::make_shared<SlotList>(*slots);
            grown->push_back(slot);
            slots = std::move(grown);
        }
        if (replay)
        {
            slot->deliverClaimed(*replay);
        }
        return Subscription(slot);
    }

    void publish(const T& value)
    {
        uint64_t stamped = 0;
        std::shared_ptr<const SlotList> snapshot;
        {
            std::lock_guard<std::mutex> lock(mutex);
            stamped = ++sequence;
            if (replays)
            {
                latest = value;
            }
            snapshot = slots;
        }
        deliver(*snapshot, stamped, value);
    }

    SubjectPublication<T> stamp(T value)
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (replays)
        {
            latest = value;
        }
        return SubjectPublication<T>{slots, ++sequence, std::move(value)};
    }

    static void deliver(const SubjectPublication<T>& publication)
    {
        deliver(*publication.subscribers, publication.sequence, publication.value);
    }

    void remove(const SubscriptionControl* subscriber) override
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto shrunk = std::make_shared<SlotList>();
        shrunk->reserve(slots->size());
        for (const auto& slot : *slots)
        {
            if (slot.get() != subscriber)
            {
                shrunk->push_back(slot);
            }
        }
        slots = std::move(shrunk);
    }

    std::size_t subscriberCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return slots->size();
    }

private:
    static void deliver(const SlotList& subscribers, uint64_t stamped, const T& value)
    {
        for (const auto& slot : subscribers)
        {
            slot->deliver(stamped, value);
        }
    }

    const bool replays;
    mutable std::mutex mutex;
    std::optional<T> latest;
    std::shared_ptr<const SlotList> slots;
    uint64_t sequence = 0;
};

} // namespace kvex::util
