#pragma once

#include "application/support/SignalConnection.h"

#include <cstddef>
#include <vector>

namespace kvex::sevo::ui
{

// Owns any number of slots (plain handles, or the handle lists the binding functions return) and
// disconnects them all when destroyed or cleared. Declare it after the members its slots use.
class ScopedConnectionList
{
public:
    ScopedConnectionList() = default;
    ~ScopedConnectionList();

    ScopedConnectionList(const ScopedConnectionList&) = delete;
    ScopedConnectionList& operator=(const ScopedConnectionList&) = delete;
    ScopedConnectionList(ScopedConnectionList&& other) noexcept;
    ScopedConnectionList& operator=(ScopedConnectionList&& other) noexcept;

    void add(SignalConnection connection);
    void add(const std::vector<SignalConnection>& connections);
    ScopedConnectionList& operator+=(SignalConnection connection);
    ScopedConnectionList& operator+=(const std::vector<SignalConnection>& connections);

    // Disconnects every slot held and forgets them.
    void clear();

    std::size_t size() const { return connections_.size(); }
    bool empty() const { return connections_.empty(); }

private:
    std::vector<SignalConnection> connections_;
};

} // namespace kvex::sevo::ui
