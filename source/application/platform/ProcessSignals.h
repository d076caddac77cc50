#pragma once

#include <functional>
#include <initializer_list>
#include <thread>

namespace kvex::sevo::ui
{

// Turns the asynchronous signals the program answers (SIGTERM, SIGINT, and for the test editor
// SIGUSR1) into calls of a function on a watcher thread. A handler that only writes the signal's
// number into a pipe catches them, and only the watcher's thread leaves them unblocked, so no wait
// anywhere else ends early on a signal. Every forked child unblocks them again, and a caught signal
// is back at its default action after exec, so the programs the editor or its libraries start can
// be ended as usual. The handler should only post.
class ProcessSignals
{
public:
    using Handler = std::function<void(int signal)>;

    // Installs the catching handler for `signals` and blocks them in the calling thread; main calls
    // it before any thread starts, so every thread inherits the mask and a signal that comes before
    // the watcher exists waits for it instead of ending the process.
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
