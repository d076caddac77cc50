#pragma once

#include <sys/types.h>

#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace kvex::sevo::ui
{

// Waits for the program's own child processes without holding anyone up: one thread polls a
// process descriptor per child and reports each exit status. The destructor stops that thread at
// once; a child still running then runs on unwatched (init collects it once the program has ended).
class ChildReaper
{
public:
    // The child's wait status as waitpid gives it. Runs on the reaper's thread.
    using OnExit = std::function<void(int status)>;

    ChildReaper();
    ~ChildReaper();
    ChildReaper(const ChildReaper&) = delete;
    ChildReaper& operator=(const ChildReaper&) = delete;

    // False when the child cannot be watched (no process descriptor); it is then reaped when it
    // ends, unreported.
    bool watch(pid_t pid, OnExit onExit);

private:
    struct Child
    {
        pid_t pid;
        OnExit onExit;
    };

    void run();
    void wake();

    int wakeFd_ = -1;
    std::mutex mutex_;
    bool stopping_ = false;
    std::map<int, Child> children_; // by process descriptor
    std::thread thread_;
};

} // namespace kvex::sevo::ui
