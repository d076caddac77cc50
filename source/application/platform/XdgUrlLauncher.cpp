/*
 * Starts the opener as a child process and reports how it ended. open checks the address, spawns
 * the program and gives its pid to reaper_; the exit callback turns the status into a bool and
 * passes it on through post. The posted work looks at alive_ before it calls the completion, so a
 * launcher that has been destroyed reports nothing.
 */
#include "application/platform/XdgUrlLauncher.h"

#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <utility>
#include <vector>

extern char** environ;

namespace kvex::sevo::ui
{
namespace
{

void postToMessageThread(std::function<void()> work)
{
    juce::MessageManager::callAsync(std::move(work));
}

// Whatever the starting thread blocks or a library set up, the opener and the browser it starts
// get an empty mask and the default action for every signal.
class DefaultSignals
{
public:
    DefaultSignals()
    {
        posix_spawnattr_init(&attributes_);
        sigset_t none;
        sigemptyset(&none);
        sigset_t all;
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes_, &none);
        posix_spawnattr_setsigdefault(&attributes_, &all);
        // posix_spawn ignores the mask and the signal set stored above unless these two flags ask
        // for them.
        posix_spawnattr_setflags(&attributes_, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    }
    ~DefaultSignals() { posix_spawnattr_destroy(&attributes_); }
    // A copy would destroy the same attributes twice.
    DefaultSignals(const DefaultSignals&) = delete;
    DefaultSignals& operator=(const DefaultSignals&) = delete;

    const posix_spawnattr_t* get() const { return &attributes_; }

private:
    posix_spawnattr_t attributes_;
};

// A child ended by a signal has no exit code and counts as a failure, as does a status of -1.
bool exitedCleanly(int status)
{
    return status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

XdgUrlLauncher::XdgUrlLauncher(std::string program, Post post)
    : program_(std::move(program))
    , post_(post ? std::move(post) : Post(postToMessageThread))
{
}

XdgUrlLauncher::~XdgUrlLauncher() = default;

bool XdgUrlLauncher::open(const std::string& url, Completion onExit)
{
    if (!isOpenableAddress(url))
    {
        spdlog::warn("kvex::sevo::ui::XdgUrlLauncher::open: refused an address that is not https");
        return false;
    }
    // argv needs writable, null-terminated strings, so both texts are copied. The copies have to
    // last only until posix_spawnp returns.
    std::vector<char> program(program_.begin(), program_.end());
    program.push_back('\0');
    std::vector<char> argument(url.begin(), url.end());
    argument.push_back('\0');
    char* const argv[] = {program.data(), argument.data(), nullptr};

    pid_t pid = 0;
    const DefaultSignals signals;
    // Searches PATH for the program and returns the error number directly, which is why errno is
    // not read below.
    const int error = ::posix_spawnp(&pid, program.data(), nullptr, signals.get(), argv, environ);
    if (error != 0)
    {
        spdlog::warn("kvex::sevo::ui::XdgUrlLauncher::open: {} cannot be started: {}", program_,
                     std::strerror(error));
        return false;
    }
    // The opener normally hands the page to the browser and ends at once; one that never ends holds
    // nothing up, and its report is dropped once the launcher is gone.
    reaper_.watch(pid,
                  [post = post_, alive = std::weak_ptr<Alive>(alive_), onExit = std::move(onExit),
                   name = program_](int status) mutable
                  {
                      // Works only on the captured copies and not on the launcher, which may be
                      // gone when the child ends.
                      post(
                          [alive = std::move(alive), onExit = std::move(onExit), name = std::move(name),
                           opened = exitedCleanly(status)]
                          {
                              // Tested inside the posted work, because the launcher can still be
                              // destroyed between the post and its delivery.
                              if (alive.expired())
                                  return;
                              if (!opened)
                                  spdlog::warn("kvex::sevo::ui::XdgUrlLauncher::open: {} reported a failure",
                                               name);
                              if (onExit)
                                  onExit(opened);
                          });
                  });
    // Says only that the opener was started; whether it succeeded is known when the completion
    // runs.
    return true;
}

} // namespace kvex::sevo::ui
