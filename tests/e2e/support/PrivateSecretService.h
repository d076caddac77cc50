#pragma once

#include "support/ProcessGroup.h"

#include <sys/types.h>

#include <filesystem>
#include <memory>
#include <string>

namespace kvex::sevo::e2e
{

// A D-Bus session of the flow's own with an unlocked keyring serving the Secret Service, given to
// every editor started while it lives (see sessionBusAddress): an editor that keeps a sign-in finds
// a store that asks nothing, and no test touches the user's own keyring. The bus and the keyring
// share one process group, which ends with this object, and what the bus started with it.
class PrivateSecretService
{
public:
    // The variable that names the session's address while one lives.
    static constexpr const char* addressVariable = "SEVO_E2E_SESSION_BUS";

    PrivateSecretService();
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    bool running() const
    {
        return bus_ != nullptr && bus_->valid() && keyring_ != nullptr && keyring_->valid();
    }
    const std::string& address() const { return address_; }
    // The process group of the bus, the keyring and what the bus starts.
    pid_t group() const { return bus_ != nullptr ? bus_->group() : -1; }

private:
    std::filesystem::path folder_;
    std::string address_;
    // Declared in the order they start; the keyring's end ends the bus's group too.
    std::unique_ptr<ProcessGroup> bus_;
    std::unique_ptr<ProcessGroup> keyring_;
};

} // namespace kvex::sevo::e2e
