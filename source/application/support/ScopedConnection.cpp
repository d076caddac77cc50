/*
 * Ties a slot's connection to an object's lifetime: the destructor, an assignment and an explicit
 * call all end in the handle's own disconnect, and a move leaves an empty handle behind so that
 * one owner remains.
 */
#include "application/support/ScopedConnection.h"

#include <utility>

namespace kvex::sevo::ui
{

ScopedConnection::ScopedConnection(SignalConnection connection)
    : connection_(std::move(connection))
{
}

ScopedConnection::~ScopedConnection()
{
    connection_.disconnect();
}

ScopedConnection::ScopedConnection(ScopedConnection&& other) noexcept
    : connection_(std::exchange(other.connection_, SignalConnection()))
{
}

ScopedConnection& ScopedConnection::operator=(ScopedConnection&& other) noexcept
{
    // Without this test a self-move would disconnect the slot it is meant to keep.
    if (this != &other)
    {
        connection_.disconnect();
        connection_ = std::exchange(other.connection_, SignalConnection());
    }
    return *this;
}

void ScopedConnection::disconnect()
{
    connection_.disconnect();
}

bool ScopedConnection::isConnected() const
{
    return connection_.isConnected();
}

} // namespace kvex::sevo::ui
