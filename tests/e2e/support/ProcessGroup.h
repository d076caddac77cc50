#pragma once

#include <signal.h>
#include <spawn.h>
#include <sys/types.h>

#include <chrono>
#include <string>
#include <vector>

namespace kvex::sevo::e2e
{

// The argv / envp form of the texts for the exec and spawn calls: pointers into `texts`, which must
// outlive them, ended by a null pointer.
std::vector<char*> argumentPointers(std::vector<std::string>& texts);

// A program a flow starts, as the leader of a process group of its own, so that ending it ends
// everything it started in turn. The test process takes in whatever such a program leaves behind
// when it goes (it is a child subreaper), so ending the group also waits for those and no zombie
// stays behind.
class ProcessGroup
{
public:
    // Starts the program with the environment (NAME=value texts) and the file actions, if any;
    // `join` puts it into that leader's group instead of a new one. Invalid when it did not start.
    ProcessGroup(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                 const posix_spawn_file_actions_t* actions = nullptr, pid_t join = 0);
    // Ends the group (end()).
    ~ProcessGroup();
    ProcessGroup(const ProcessGroup&) = delete;
    ProcessGroup& operator=(const ProcessGroup&) = delete;

    bool valid() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }
    // The group the program leads, or joined.
    pid_t group() const { return group_; }

    // Sends the signal to every process of the group.
    void signalGroup(int number) const;
    // Sends every process of the group the signal (SIGTERM: asks them to stop), kills what is left
    // after `grace`, and waits until none is left, reaping those that are the test process's
    // children (the program, and what the test process took in).
    void end(int firstSignal = SIGTERM, std::chrono::milliseconds grace = std::chrono::seconds(5));
    // Reaps the program itself when it has ended: true then, with its wait status in `status`.
    bool reapLeader(int& status);

    // True while any process of the group is left (a zombie counts until it is reaped).
    static bool groupAlive(pid_t group);
    // The test process's children that are still there (zombies included), read from /proc.
    static std::vector<pid_t> childrenOfThisProcess();
    // Makes the test process take in orphaned descendants (once; later calls do nothing).
    static void adoptOrphans();

private:
    void reapMembers();

    pid_t pid_ = -1;
    pid_t group_ = -1;
    bool leaderReaped_ = false;
};

} // namespace kvex::sevo::e2e
