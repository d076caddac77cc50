/*
 * Gathers slot handles so that they can be disconnected together. Every way of adding ends in one
 * vector, and the destructor and move assignment both go through clear(), which is the one place
 * that disconnects.
 */
#include "application/support/ScopedConnectionList.h"

#include <utility>

namespace kvex::sevo::ui
{

ScopedConnectionList::~ScopedConnectionList()
{
    clear();
}

ScopedConnectionList::ScopedConnectionList(ScopedConnectionList&& other) noexcept
    : connections_(std::exchange(other.connections_, {}))
{
}

ScopedConnectionList& ScopedConnectionList::operator=(ScopedConnectionList&& other) noexcept
{
    if (this != &other)
    {
        // Plain handles own nothing, so overwriting the vector without this would leave the old
        // slots connected with no one to end them.
        clear();
        connections_ = std::exchange(other.connections_, {});
    }
    return *this;
}

void ScopedConnectionList::add(SignalConnection connection)
{
    connections_.push_back(std::move(connection));
}

void ScopedConnectionList::add(const std::vector<SignalConnection>& connections)
{
    // The caller's handles stay valid and refer to the same slots, so either side may disconnect
    // first.
    connections_.insert(connections_.end(), connections.begin(), connections.end());
}

ScopedConnectionList& ScopedConnectionList::operator+=(SignalConnection connection)
{
    add(std::move(connection));
    return *this;
}

ScopedConnectionList& ScopedConnectionList::operator+=(const std::vector<SignalConnection>& connections)
{
    add(connections);
    return *this;
}

void ScopedConnectionList::clear()
{
    // Moved out first: a disconnect never calls back into the list, but clearing stays re-entrant.
    auto connections = std::exchange(connections_, {});
    for (auto& connection : connections)
        connection.disconnect();
}

} // namespace kvex::sevo::ui
