/*
 * Finds one slot in a signal's list by position and serial, and empties its entry on disconnect.
 * The list is held weakly, so a handle does not keep it alive after the signal has gone.
 */
#include "application/support/SignalConnection.h"

#include <utility>

namespace kvex::sevo::ui
{

SignalConnection::SignalConnection(std::weak_ptr<detail::SlotRecords> records, std::size_t position,
                                   std::uint64_t serial)
    : records_(std::move(records))
    , position_(position)
    , serial_(serial)
{
}

void SignalConnection::disconnect()
{
    if (auto records = records_.lock(); records && refersTo(*records))
    {
        auto& record = (*records)[position_];
        record.state->alive = false;
        // A running emission's snapshot may still hold the callable; it goes when that ends.
        record.state.reset();
        // Only the tail is trimmed, so other handles' positions hold: with three slots,
        // disconnecting the second keeps 3 entries, and disconnecting the third then leaves 1.
        while (!records->empty() && !records->back().state)
            records->pop_back();
    }
    records_.reset();
}

bool SignalConnection::isConnected() const
{
    const auto records = records_.lock();
    return records && refersTo(*records);
}

bool SignalConnection::refersTo(const detail::SlotRecords& records) const
{
    return position_ < records.size() && records[position_].serial == serial_ &&
           static_cast<bool>(records[position_].state);
}

} // namespace kvex::sevo::ui
