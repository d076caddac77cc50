/*
 * Gives the tests a session bus and a keyring of their own, with files in a scratch folder under
 * the temporary directory. The constructor works in a fixed order: folder, bus, the bus's address
 * read from a pipe, then the keyring, which needs that address. The address is also put in this
 * process's environment, and the destructor takes it out again before it ends both programs and
 * removes the folder.
 */
#include "support/PrivateSecretService.h"

#include "support/EditorRun.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace kvex::sevo::e2e
{
namespace
{

// The first line the program writes to the pipe, waiting at most `limit` for it.
std::string firstLine(int fd, std::chrono::milliseconds limit)
{
    std::string line;
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end)
    {
        // Waits in slices of 100 ms so that the time limit is looked at again even when nothing
        // arrives.
        pollfd ready{fd, POLLIN, 0};
        if (::poll(&ready, 1, 100) <= 0)
            continue;
        char c = 0;
        // One byte at a time, so nothing after the newline is taken from the pipe. End of file
        // before a newline gives an empty result, not a partial line.
        if (::read(fd, &c, 1) != 1)
            break;
        if (c == '\n')
            return line;
        line += c;
    }
    return {};
}

} // namespace

PrivateSecretService::PrivateSecretService()
{
    // mkdtemp replaces the X's in place, so it needs a writable string, which afterwards holds the
    // folder's real path.
    std::string pattern = (std::filesystem::temp_directory_path() / "sevo-secrets-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr)
        throw std::runtime_error("mkdtemp failed");
    folder_ = pattern;
    std::filesystem::create_directories(folder_ / "home");
    std::filesystem::create_directories(folder_ / "runtime");
    std::filesystem::permissions(folder_ / "runtime", std::filesystem::perms::owner_all);

    // The bus stays in the foreground, a child of this process, and prints its address once ready.
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of started programs; the dup2 copy on the bus's
    // standard output doesn't carry that flag and stays open.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0)
        return;
    posix_spawn_file_actions_t busActions;
    posix_spawn_file_actions_init(&busActions);
    posix_spawn_file_actions_adddup2(&busActions, pipeFds[1], STDOUT_FILENO);
    bus_ = std::make_unique<ProcessGroup>(
        std::vector<std::string>{"dbus-daemon", "--session", "--nofork", "--print-address=1"},
        environmentWith({}), &busActions);
    posix_spawn_file_actions_destroy(&busActions);
    ::close(pipeFds[1]);
    // Our own write end is closed by now, so a bus that exits early brings end of file at once
    // instead of the full 20 seconds' wait.
    address_ = bus_->valid() ? firstLine(pipeFds[0], std::chrono::seconds(20)) : std::string();
    ::close(pipeFds[0]);
    if (address_.empty())
        return;
    ::setenv(addressVariable, address_.c_str(), 1);

    // The keyring keeps its files in the scratch home; its password comes on standard input. It
    // joins the bus's group.
    const auto home = (folder_ / "home").string();
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // keyring opens it as its input.
    std::ofstream(folder_ / "password") << "flow-keyring-password";
    posix_spawn_file_actions_t keyringActions;
    posix_spawn_file_actions_init(&keyringActions);
    posix_spawn_file_actions_addopen(&keyringActions, STDIN_FILENO, (folder_ / "password").c_str(), O_RDONLY,
                                     0);
    posix_spawn_file_actions_addopen(&keyringActions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&keyringActions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    keyring_ = std::make_unique<ProcessGroup>(
        std::vector<std::string>{"gnome-keyring-daemon", "--foreground", "--unlock", "--components=secrets"},
        environmentWith({{"HOME", home},
                         {"XDG_DATA_HOME", home},
                         {"XDG_RUNTIME_DIR", (folder_ / "runtime").string()},
                         {"DBUS_SESSION_BUS_ADDRESS", address_}}),
        &keyringActions, bus_->group());
    posix_spawn_file_actions_destroy(&keyringActions);
    // Ready once the keyring owns the Secret Service's name on the bus.
    waitUntil(
        [this]
        {
            // Asks the bus itself which names are taken, since a started process may not have
            // registered yet.
            const auto names =
                runTool({"dbus-send", "--bus=" + address_, "--print-reply", "--dest=org.freedesktop.DBus",
                         "/org/freedesktop/DBus", "org.freedesktop.DBus.ListNames"});
            return names.output.find("org.freedesktop.secrets") != std::string::npos;
        },
        std::chrono::seconds(20));
}

PrivateSecretService::~PrivateSecretService()
{
    ::unsetenv(addressVariable);
    // The keyring goes before the bus whose group it joined, and both before their folder is
    // removed.
    keyring_.reset();
    bus_.reset();
    // With an error code remove_all doesn't throw on a file system error; an exception leaving a
    // destructor would end the test program.
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
}

} // namespace kvex::sevo::e2e
