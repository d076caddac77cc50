#pragma once

#include <boost/lockfree/queue.hpp>

#include <cstddef>
#include <memory>
#include <stdexcept>

namespace kvex::sevo::events
{

/// Bounded lock-free queue of uniquely owned objects. The node pool is fixed when the queue is
/// built, so pushing never allocates and never takes a lock. Ownership moves into the queue on a
/// successful push and back out on pop; what is still queued when the queue dies is destroyed.
template <class T, std::size_t Capacity = 256>
class OwnedPtrQueue
{
public:
    static constexpr std::size_t capacity = Capacity;

    OwnedPtrQueue() = default;
    OwnedPtrQueue(const OwnedPtrQueue&) = delete;
    OwnedPtrQueue& operator=(const OwnedPtrQueue&) = delete;

    ~OwnedPtrQueue()
    {
        while (pop())
        {
        }
    }

    /// Takes the item when there is room and returns true; on a full queue returns false and
    /// leaves the item with the caller. A null item is refused with std::invalid_argument.
    bool push(std::unique_ptr<T>& item)
    {
        if (!item)
        {
            throw std::invalid_argument("null items may not be placed in the queue");
        }
        if (!queue.bounded_push(item.get()))
        {
            return false;
        }
        item.release();
        return true;
    }

    /// The oldest item, or null when the queue is empty.
    std::unique_ptr<T> pop()
    {
        T* raw = nullptr;
        if (!queue.pop(raw))
        {
            return nullptr;
        }
        return std::unique_ptr<T>(raw);
    }

    bool empty() const { return queue.empty(); }

private:
    // The queue itself uses one extra node as its dummy, so Capacity items fit.
    boost::lockfree::queue<T*, boost::lockfree::capacity<Capacity>> queue;
};

} // namespace kvex::sevo::events
