#pragma once

#include <functional>
#include <initializer_list>
#include <thread>

namespace kvex::sevo::ui
{

// Turns the asynchronous signals the program answers (SIGTERM, SIGINT, and for the test editor
// SIGUSR1) into calls of a function on a watcher thread. A handler that only writes the signal's
// number into a pipe catches them; nothing is blocked, so every child process (ours, and those that
// libraries start from any thread) begins with an empty signal mask, and a caught signal is back at
// its default action in the child after exec. The handler should only post.
class ProcessSignals
{
public:
    using Handler = std::function<void(int signal)>;

    // Installs the catching handler for `signals`; main calls it before anything starts, so a signal
    // that comes before the watcher exists waits in the pipe instead of ending the process.
    static bool catchInProcess(std::initializer_list<int> signals);

    // Catches `signals` again (JUCE puts its own SIGINT handler in place when its message manager
    // starts) and watches the pipe. Once the watcher is gone the signals are still caught, unread.
    ProcessSignals(std::initializer_list<int> signals, Handler handler);
    ~ProcessSignals();
    ProcessSignals(const ProcessSignals&) = delete;
    ProcessSignals& operator=(const ProcessSignals&) = delete;

    bool isWatching() const { return thread_.joinable(); }

private:
    void watch(int signalFd);

    Handler handler_;
    int wakeFd_ = -1;
    std::thread thread_;
};

} // namespace kvex::sevo::ui
