#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace kvex::sevo::e2e
{

// A D-Bus session of the flow's own with an unlocked keyring serving the Secret Service, named in
// DBUS_SESSION_BUS_ADDRESS for every editor started while it lives: an editor that keeps a sign-in
// finds a store that asks nothing, and no test touches the user's own keyring.
class PrivateSecretService
{
public:
    PrivateSecretService();
    ~PrivateSecretService();
    PrivateSecretService(const PrivateSecretService&) = delete;
    PrivateSecretService& operator=(const PrivateSecretService&) = delete;

    bool running() const { return busPid_ > 0 && keyringPid_ > 0; }

private:
    std::filesystem::path folder_;
    std::string previousAddress_;
    bool hadAddress_ = false;
    pid_t busPid_ = -1;
    pid_t keyringPid_ = -1;
};

} // namespace kvex::sevo::e2e
