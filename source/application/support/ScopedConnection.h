#pragma once

#include "application/support/SignalConnection.h"

namespace kvex::sevo::ui
{

// Owns one slot of a signal: disconnects it when destroyed or assigned over. Converts implicitly
// from the plain handle `connect` returns, so `member = signal.connect(...)` keeps the slot owned.
class ScopedConnection
{
public:
    ScopedConnection() = default;
    ScopedConnection(SignalConnection connection); // NOLINT(google-explicit-constructor): see above
    ~ScopedConnection();

    ScopedConnection(const ScopedConnection&) = delete;
    ScopedConnection& operator=(const ScopedConnection&) = delete;
    ScopedConnection(ScopedConnection&& other) noexcept;
    ScopedConnection& operator=(ScopedConnection&& other) noexcept;

    void disconnect();
    bool isConnected() const;

private:
    SignalConnection connection_;
};

} // namespace kvex::sevo::ui
