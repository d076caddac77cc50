#include "support/PrivateSecretService.h"

#include "support/EditorRun.h"

#include <spawn.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace kvex::sevo::e2e
{
namespace
{

void stop(pid_t pid)
{
    if (pid <= 0)
        return;
    ::kill(pid, SIGTERM);
    int status = 0;
    ::waitpid(pid, &status, 0);
}

} // namespace

PrivateSecretService::PrivateSecretService()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "sevo-secrets-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "home");
    std::filesystem::create_directories(folder_ / "runtime");
    std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);

    // The bus prints its address and pid and forks away from the shell that started it.
    const auto bus = runTool({"dbus-daemon", "--session", "--fork", "--print-address=1", "--print-pid=1"});
    std::istringstream lines(bus.output);
    std::string address;
    std::string pid;
    std::getline(lines, address);
    std::getline(lines, pid);
    if (bus.exitCode != 0 || address.empty() || pid.empty())
        return;
    busPid_ = static_cast<pid_t>(std::stol(pid));

    const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    hadAddress_ = previous != nullptr;
    previousAddress_ = previous != nullptr ? previous : "";
    ::setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);

    // The keyring keeps its files in the scratch home; its password comes on standard input.
    std::ofstream(folder_ / "password") << "flow-keyring-password";
    const std::string command = "HOME='" + (folder_ / "home").string() + "' XDG_DATA_HOME='" +
                                (folder_ / "home").string() + "' XDG_RUNTIME_DIR='" +
                                (folder_ / "runtime").string() +
                                "' exec gnome-keyring-daemon --foreground --unlock --components=secrets < '" +
                                (folder_ / "password").string() + "' > /dev/null 2>&1";
    std::vector<std::string> arguments{"/bin/sh", "-c", command};
    std::vector<char*> argv;
    for (auto& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    if (::posix_spawn(&keyringPid_, argv[0], nullptr, nullptr, argv.data(), environ) != 0)
        keyringPid_ = -1;
    // Ready once the keyring owns the Secret Service's name on the bus.
    waitUntil(
        []
        {
            const auto names =
                runTool({"dbus-send", "--session", "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"});
            return names.output.find("org.freedesktop.secrets") != std::string::npos;
        },
        std::chrono::seconds(20));
}

PrivateSecretService::~PrivateSecretService()
{
    stop(keyringPid_);
    if (busPid_ > 0)
        ::kill(busPid_, SIGTERM);
    if (hadAddress_)
        ::setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_.c_str(), 1);
    else
        ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

} // namespace kvex::sevo::e2e
