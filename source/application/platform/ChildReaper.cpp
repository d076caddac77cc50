/*
 * Turns child exits into callbacks through poll: each watched pid gets a process descriptor that
 * becomes readable when the process ends, and an eventfd interrupts the wait. watch() and the
 * destructor change the shared state under mutex_ and then wake the thread, whose run() rebuilds
 * its poll list from children_ on each pass. The destructor closes the descriptors still listed,
 * after the join.
 */
#include "application/platform/ChildReaper.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <utility>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

// Called directly: the C library's wrapper is declared without C linkage in this Debian release.
int openProcessDescriptor(pid_t pid)
{
    return static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
}

int waitFor(pid_t pid)
{
    int status = 0;
    pid_t waited = 0;
    do
    {
        waited = ::waitpid(pid, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // Gives -1 when waitpid fails for a reason other than a signal, such as a child already
    // collected elsewhere.
    return waited == pid ? status : -1;
}

} // namespace

ChildReaper::ChildReaper()
    : wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    if (wakeFd_ >= 0)
        thread_ = std::thread([this] { run(); });
}

ChildReaper::~ChildReaper()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    // The poll has no timeout, so without this wake the join would last until some child ended.
    wake();
    if (thread_.joinable())
        thread_.join();
    for (const auto& [fd, child] : children_)
        ::close(fd);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

bool ChildReaper::watch(pid_t pid, OnExit onExit)
{
    const int fd = thread_.joinable() ? openProcessDescriptor(pid) : -1;
    if (fd < 0)
    {
        // Nothing can wait for it here; a thread of its own keeps it from staying a zombie.
        std::thread([pid] { waitFor(pid); }).detach();
        return false;
    }
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        children_.emplace(fd, Child{pid, std::move(onExit)});
    }
    wake();
    return true;
}

void ChildReaper::wake()
{
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void ChildReaper::run()
{
    std::vector<pollfd> fds;
    for (;;)
    {
        fds.assign(1, pollfd{wakeFd_, POLLIN, 0});
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (stopping_)
                return;
            for (const auto& [fd, child] : children_)
                fds.push_back(pollfd{fd, POLLIN, 0});
        }
        if (::poll(fds.data(), fds.size(), -1) < 0 && errno != EINTR)
            return;
        std::uint64_t count = 0;
        // Resets the counter, so several wakes cost one pass; left unread, it would make every
        // poll return at once.
        [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
        for (auto it = fds.begin() + 1; it != fds.end(); ++it)
        {
            if ((it->revents & (POLLIN | POLLHUP | POLLERR)) == 0)
                continue;
            // Moved out under the lock but called without it, so onExit may itself call watch().
            Child child;
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                const auto found = children_.find(it->fd);
                child = std::move(found->second);
                children_.erase(found);
            }
            ::close(it->fd);
            const int status = waitFor(child.pid);
            if (child.onExit)
                child.onExit(status);
        }
    }
}

} // namespace kvex::sevo::ui
