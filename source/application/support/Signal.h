#pragma once

#include "application/support/SignalConnection.h"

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
//
// Each slot carries an alive flag that the snapshot shares: a slot disconnected during an emission
// before it is reached is skipped (its owner may already be gone), and a signal destroyed by one of
// its own slots ends the emission without touching itself. A slot connected during an emission is
// first called by the next one.
template <typename... Args>
class Signal
{
public:
    using Slot = std::function<void(Args...)>;
    using Connection = SignalConnection;

    Signal() = default;
    Signal(const Signal&) = delete;
    Signal& operator=(const Signal&) = delete;

    ~Signal()
    {
        // An emission still running holds the slots through its snapshot: it must stop calling them.
        for (auto& record : *records_)
        {
            if (record.state)
                record.state->alive = false;
        }
    }

    Connection connect(Slot slot)
    {
        auto state = std::make_shared<State>();
        state->slot = std::move(slot);
        records_->push_back(detail::SlotRecord{++lastSerial_, std::move(state)});
        return Connection(records_, records_->size() - 1, lastSerial_);
    }

    void emit(Args... args) const
    {
        // The snapshot shares the slot states, so a slot that disconnects itself or destroys the
        // signal keeps its callable alive until it returns. Nothing below touches `this`.
        const auto snapshot = *records_;
        for (const auto& record : snapshot)
        {
            if (record.state && record.state->alive)
                static_cast<const State&>(*record.state).slot(args...);
        }
    }

    // Entries in the slot list, empty ones included.
    std::size_t slotCount() const { return records_->size(); }

private:
    struct State : detail::SlotState
    {
        Slot slot;
    };

    std::shared_ptr<detail::SlotRecords> records_ = std::make_shared<detail::SlotRecords>();
    std::uint64_t lastSerial_ = 0;
};

} // namespace kvex::sevo::ui
