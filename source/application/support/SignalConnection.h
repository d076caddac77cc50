#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kvex::sevo::ui
{

namespace detail
{

// What a signal keeps per slot, apart from the callable: shared with every emission's snapshot.
struct SlotState
{
    bool alive = true;
};

struct SlotRecord
{
    std::uint64_t serial = 0;
    std::shared_ptr<SlotState> state; // empty once disconnected
};

using SlotRecords = std::vector<SlotRecord>;

} // namespace detail

// Plain handle to one slot of a Signal, whatever its arguments. It does not own the slot: dropping
// it leaves the slot connected; disconnecting after the signal is gone does nothing. The serial
// number keeps a stale copy from disconnecting a later slot that reused the position.
class SignalConnection
{
public:
    SignalConnection() = default;

    void disconnect();
    bool isConnected() const;

private:
    template <typename...>
    friend class Signal;

    SignalConnection(std::weak_ptr<detail::SlotRecords> records, std::size_t position, std::uint64_t serial);

    bool refersTo(const detail::SlotRecords& records) const;

    std::weak_ptr<detail::SlotRecords> records_;
    std::size_t position_ = 0;
    std::uint64_t serial_ = 0;
};

} // namespace kvex::sevo::ui
