#pragma once

#include <functional>
#include <initializer_list>
#include <thread>

namespace kvex::sevo::ui
{

// Takes the asynchronous signals the program answers (SIGTERM, SIGINT, and for the test editor
// SIGUSR1) away from signal handlers: `blockInProcess` must run in main before any thread starts, so
// every thread inherits the mask, and a watcher thread then reads them from a signalfd and hands
// each to a function, which runs on that thread and should only post.
class ProcessSignals
{
public:
    using Handler = std::function<void(int signal)>;

    // Blocks the signals in the calling thread (and so in every thread started after).
    static bool blockInProcess(std::initializer_list<int> signals);

    ProcessSignals(std::initializer_list<int> signals, Handler handler);
    ~ProcessSignals();
    ProcessSignals(const ProcessSignals&) = delete;
    ProcessSignals& operator=(const ProcessSignals&) = delete;

    bool isWatching() const { return signalFd_ >= 0; }

private:
    void watch();

    Handler handler_;
    int signalFd_ = -1;
    int wakeFd_ = -1;
    std::thread thread_;
};

} // namespace kvex::sevo::ui
