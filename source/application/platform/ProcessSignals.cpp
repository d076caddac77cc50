#include "application/platform/ProcessSignals.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <mutex>

namespace kvex::sevo::ui
{
namespace
{

struct SignalPipe
{
    int readFd = -1;
    std::atomic<int> writeFd{-1};
};

SignalPipe& signalPipe()
{
    static SignalPipe pipe;
    static std::once_flag made;
    std::call_once(made,
                   []
                   {
                       int fds[2] = {-1, -1};
                       if (::pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
                           return;
                       pipe.readFd = fds[0];
                       pipe.writeFd.store(fds[1]);
                   });
    return pipe;
}

// Async-signal-safe: one write, errno kept for the interrupted code. A full pipe drops the signal,
// which only happens when hundreds arrive unread.
void catchSignal(int signal)
{
    const int savedErrno = errno;
    const int fd = signalPipe().writeFd.load(std::memory_order_relaxed);
    if (fd >= 0)
    {
        const auto number = static_cast<unsigned char>(signal);
        [[maybe_unused]] const auto written = ::write(fd, &number, 1);
    }
    errno = savedErrno;
}

bool installCatcher(std::initializer_list<int> signals)
{
    if (signalPipe().writeFd.load() < 0)
        return false;
    struct sigaction action = {};
    action.sa_handler = catchSignal;
    sigemptyset(&action.sa_mask);
    // Other threads' blocking calls go on after the handler has run.
    action.sa_flags = SA_RESTART;
    bool installed = true;
    for (const int signal : signals)
        installed = ::sigaction(signal, &action, nullptr) == 0 && installed;
    return installed;
}

sigset_t makeSet(std::initializer_list<int> signals)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : signals)
        sigaddset(&set, signal);
    return set;
}

// Every signal caught so far; a forked child unblocks them all. Written before any fork can see it.
sigset_t& caughtSet()
{
    static sigset_t set = makeSet({});
    return set;
}

// Runs in the child of every fork (ours or a library's): async-signal-safe, and the child's exec
// then starts with nothing blocked and every caught signal back at its default action.
void unblockInChild()
{
    pthread_sigmask(SIG_UNBLOCK, &caughtSet(), nullptr);
}

bool blockInThisThread(std::initializer_list<int> signals)
{
    static std::once_flag registered;
    std::call_once(registered, [] { ::pthread_atfork(nullptr, nullptr, unblockInChild); });
    const sigset_t set = makeSet(signals);
    for (const int signal : signals)
        sigaddset(&caughtSet(), signal);
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

} // namespace

bool ProcessSignals::catchInProcess(std::initializer_list<int> signals)
{
    // Blocked in every thread but the watcher's, so a signal never interrupts a wait elsewhere (a
    // poll or a timed wait ends early on a signal whatever SA_RESTART says).
    const bool installed = installCatcher(signals);
    return blockInThisThread(signals) && installed;
}

ProcessSignals::ProcessSignals(std::initializer_list<int> signals, Handler handler)
    : handler_(std::move(handler))
{
    if (!installCatcher(signals))
        return;
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (wakeFd_ < 0)
        return;
    const sigset_t watched = makeSet(signals);
    thread_ = std::thread(
        [this, fd = signalPipe().readFd, watched]
        {
            // The one thread that takes the signals in.
            pthread_sigmask(SIG_UNBLOCK, &watched, nullptr);
            watch(fd);
        });
}

ProcessSignals::~ProcessSignals()
{
    if (thread_.joinable())
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void ProcessSignals::watch(int signalFd)
{
    pollfd fds[2] = {{signalFd, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
    for (;;)
    {
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
                continue;
            return;
        }
        if ((fds[1].revents & POLLIN) != 0)
            return;
        unsigned char numbers[64];
        const auto count = ::read(signalFd, numbers, sizeof numbers);
        for (ssize_t i = 0; i < count; ++i)
            handler_(numbers[i]);
    }
}

} // namespace kvex::sevo::ui
