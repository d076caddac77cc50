#include "platform/XdgUrlLauncher.h"

#include <spdlog/spdlog.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

extern char** environ;

namespace kvex::sevo::ui
{
namespace
{
bool exitedCleanly(pid_t pid)
{
    int status = 0;
    pid_t waited = 0;
    do
    {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    return waited == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}
} // namespace

XdgUrlLauncher::XdgUrlLauncher(std::string program)
    : program_(std::move(program))
{
}

bool XdgUrlLauncher::open(const std::string& url, Completion onExit)
{
    if (!isOpenableAddress(url))
    {
        spdlog::warn("kvex::sevo::ui::XdgUrlLauncher::open: refused an address that is not https");
        return false;
    }
    std::vector<char> program(program_.begin(), program_.end());
    program.push_back('\0');
    std::vector<char> argument(url.begin(), url.end());
    argument.push_back('\0');
    char* const argv[] = {program.data(), argument.data(), nullptr};

    pid_t pid = 0;
    const int error = ::posix_spawnp(&pid, program.data(), nullptr, nullptr, argv, environ);
    if (error != 0)
    {
        spdlog::warn("kvex::sevo::ui::XdgUrlLauncher::open: {} cannot be started: {}", program_,
                     std::strerror(error));
        return false;
    }
    // The opener normally hands the page to the browser and ends at once; waiting on a thread of its
    // own keeps the caller free and leaves no zombie behind.
    std::thread(
        [pid, onExit = std::move(onExit), name = program_]
        {
            const bool opened = exitedCleanly(pid);
            if (!opened)
            {
                spdlog::warn("kvex::sevo::ui::XdgUrlLauncher::open: {} reported a failure", name);
            }
            if (onExit)
            {
                onExit(opened);
            }
        })
        .detach();
    return true;
}

} // namespace kvex::sevo::ui
