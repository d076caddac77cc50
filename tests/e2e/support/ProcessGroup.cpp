/*
 * Starts a program in a process group of its own, or in that of a given leader, and takes the
 * whole group down again. The constructor first makes the test process a subreaper, so that
 * members orphaned later become its children and can be waited for. end() then alternates between
 * reaping and a liveness probe until the group is empty, turning to SIGKILL once the grace time is
 * over. The leader may be collected there or in reapLeader(); leaderReaped_ records either.
 */
#include "support/ProcessGroup.h"

#include <dirent.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace kvex::sevo::e2e
{

std::vector<char*> argumentPointers(std::vector<std::string>& texts)
{
    std::vector<char*> result;
    for (auto& text : texts)
        result.push_back(text.data());
    result.push_back(nullptr);
    return result;
}

namespace
{

// The parent pid in /proc/<pid>/stat: the field after the command, which is in parentheses and may
// hold spaces of its own.
pid_t parentOf(const std::string& pid)
{
    std::ifstream stream("/proc/" + pid + "/stat");
    std::string text((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    // The last parenthesis counts, since the command may hold some itself: "7 (a) b) S 1" leaves "
    // S 1", so the state is S and the parent 1.
    const auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream fields(text.substr(close + 1));
    std::string state;
    pid_t parent = -1;
    fields >> state >> parent;
    return parent;
}

} // namespace

ProcessGroup::ProcessGroup(const std::vector<std::string>& arguments,
                           const std::vector<std::string>& environment,
                           const posix_spawn_file_actions_t* actions, pid_t join)
{
    // Comes before the spawn, so that no descendant of the new program can be orphaned before this
    // process takes orphans in.
    adoptOrphans();
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    // Zero makes the child lead a new group whose id is its own pid, which is why group_ is set to
    // pid_ below when there is no `join`.
    posix_spawnattr_setpgroup(&attributes, join);
    std::vector<std::string> argv = arguments;
    std::vector<std::string> envp = environment;
    auto args = argumentPointers(argv);
    auto env = argumentPointers(envp);
    if (::posix_spawnp(&pid_, args[0], actions, &attributes, args.data(), env.data()) != 0)
        pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    group_ = pid_ > 0 ? (join > 0 ? join : pid_) : -1;
}

ProcessGroup::~ProcessGroup()
{
    end();
}

void ProcessGroup::signalGroup(int number) const
{
    if (group_ > 0)
        ::kill(-group_, number);
}

bool ProcessGroup::reapLeader(int& status)
{
    // Once end() has collected the leader its status is gone, and this returns false from then on.
    if (pid_ <= 0 || leaderReaped_)
        return false;
    if (::waitpid(pid_, &status, WNOHANG) != pid_)
        return false;
    leaderReaped_ = true;
    return true;
}

void ProcessGroup::reapMembers()
{
    // Only the group's members that are children of this process: the leader, and what the test
    // process took in; the others are their own parents' to reap.
    int status = 0;
    pid_t reaped = 0;
    // A negative id waits for any child in that group. WNOHANG gives 0 while the remaining ones
    // still run and -1 when there are none; both end the loop.
    while ((reaped = ::waitpid(-group_, &status, WNOHANG)) > 0)
        if (reaped == pid_)
            leaderReaped_ = true;
}

void ProcessGroup::end(int firstSignal, std::chrono::milliseconds grace)
{
    if (group_ <= 0)
        return;
    signalGroup(firstSignal);
    const auto killAt = std::chrono::steady_clock::now() + grace;
    // A safety net for a process that cannot be killed, never reached in a sound run.
    const auto giveUpAt = killAt + std::chrono::seconds(20);
    bool killed = firstSignal == SIGKILL;
    while (std::chrono::steady_clock::now() < giveUpAt)
    {
        // Reaping precedes the probe, because an unreaped zombie would still keep the group alive.
        reapMembers();
        if (!groupAlive(group_))
            break;
        if (!killed && std::chrono::steady_clock::now() > killAt)
        {
            signalGroup(SIGKILL);
            killed = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Lets a second end(), such as the destructor's, return at once, and keeps later signals from
    // a group that has reused the id.
    group_ = -1;
}

bool ProcessGroup::groupAlive(pid_t group)
{
    return group > 0 && (::kill(-group, 0) == 0 || errno == EPERM);
}

std::vector<pid_t> ProcessGroup::childrenOfThisProcess()
{
    std::vector<pid_t> children;
    const pid_t self = ::getpid();
    if (DIR* folder = ::opendir("/proc"))
    {
        while (const dirent* entry = ::readdir(folder))
        {
            const std::string name = entry->d_name;
            if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            if (parentOf(name) == self)
                children.push_back(static_cast<pid_t>(std::stol(name)));
        }
        ::closedir(folder);
    }
    return children;
}

void ProcessGroup::adoptOrphans()
{
    static const bool adopted = ::prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    (void)adopted;
}

} // namespace kvex::sevo::e2e
