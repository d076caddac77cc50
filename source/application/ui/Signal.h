#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace kvex::sevo::ui
{

// Single-threaded multi-slot signal. Slots are called in the order they were connected, on a
// snapshot of the slot list taken when the emission starts. A disconnected slot leaves an empty
// entry behind (trailing empty entries are dropped), so a connected slot never changes position.
// Each entry carries a serial number so that a stale copy of a handle cannot disconnect a later
// slot that reused its position.
template <typename... Args>
class Signal
{
public:
    using Slot = std::function<void(Args...)>;

private:
    struct Entry
    {
        std::uint64_t serial = 0;
        Slot slot;
    };
    using Entries = std::vector<Entry>;

public:
    // Plain handle: does not own the slot. Dropping it leaves the slot connected; disconnecting
    // after the signal is gone does nothing.
    class Connection
    {
    public:
        Connection() = default;

        void disconnect()
        {
            if (auto entries = entries_.lock(); entries && refersTo(*entries))
            {
                (*entries)[position_].slot = nullptr;
                while (!entries->empty() && !entries->back().slot)
                    entries->pop_back();
            }
            entries_.reset();
        }

        bool isConnected() const
        {
            const auto entries = entries_.lock();
            return entries && refersTo(*entries);
        }

    private:
        friend class Signal;
        Connection(std::weak_ptr<Entries> entries, std::size_t position, std::uint64_t serial)
            : entries_(std::move(entries))
            , position_(position)
            , serial_(serial)
        {
        }

        bool refersTo(const Entries& entries) const
        {
            return position_ < entries.size() && entries[position_].serial == serial_ &&
                   static_cast<bool>(entries[position_].slot);
        }

        std::weak_ptr<Entries> entries_;
        std::size_t position_ = 0;
        std::uint64_t serial_ = 0;
    };

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    Connection connect(Slot slot)
    {
        entries_->push_back(Entry{++lastSerial_, std::move(slot)});
        return Connection(entries_, entries_->size() - 1, lastSerial_);
    }

    void emit(Args... args) const
    {
        const auto snapshot = *entries_;
        for (const auto& entry : snapshot)
        {
            if (entry.slot)
                entry.slot(args...);
        }
    }

    // Entries in the slot list, empty ones included.
    std::size_t slotCount() const { return entries_->size(); }

private:
    std::shared_ptr<Entries> entries_ = std::make_shared<Entries>();
    std::uint64_t lastSerial_ = 0;
};

} // namespace kvex::sevo::ui
