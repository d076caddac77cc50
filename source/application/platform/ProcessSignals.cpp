#include "platform/ProcessSignals.h"

#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace kvex::sevo::ui
{
namespace
{

sigset_t makeSet(std::initializer_list<int> signals)
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : signals)
        sigaddset(&set, signal);
    return set;
}

} // namespace

bool ProcessSignals::blockInProcess(std::initializer_list<int> signals)
{
    const sigset_t set = makeSet(signals);
    return pthread_sigmask(SIG_BLOCK, &set, nullptr) == 0;
}

ProcessSignals::ProcessSignals(std::initializer_list<int> signals, Handler handler)
    : handler_(std::move(handler))
{
    const sigset_t set = makeSet(signals);
    signalFd_ = ::signalfd(-1, &set, SFD_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_CLOEXEC);
    if (signalFd_ < 0 || wakeFd_ < 0)
    {
        if (signalFd_ >= 0)
            ::close(signalFd_);
        if (wakeFd_ >= 0)
            ::close(wakeFd_);
        signalFd_ = wakeFd_ = -1;
        return;
    }
    thread_ = std::thread([this] { watch(); });
}

ProcessSignals::~ProcessSignals()
{
    if (thread_.joinable())
    {
        const std::uint64_t one = 1;
        [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
        thread_.join();
    }
    if (signalFd_ >= 0)
        ::close(signalFd_);
    if (wakeFd_ >= 0)
        ::close(wakeFd_);
}

void ProcessSignals::watch()
{
    pollfd fds[2] = {{signalFd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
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
        signalfd_siginfo info{};
        if ((fds[0].revents & POLLIN) != 0 && ::read(signalFd_, &info, sizeof info) == sizeof info)
            handler_(static_cast<int>(info.ssi_signo));
    }
}

} // namespace kvex::sevo::ui
