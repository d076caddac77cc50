#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

namespace kvex::test
{

// An HTTP server on 127.0.0.1 that takes each request and then stalls: it answers nothing at all
// (silent), or sends a 200 whose chunked body trickles one blank at a time and never ends
// (trickling). It lets go when released, when the client leaves, or at the latest after a bound
// that only keeps a broken test from hanging; it says which came first.
class StallingServer
{
public:
    enum class Mode
    {
        silent,
        trickling,
    };

    explicit StallingServer(Mode mode);
    ~StallingServer();
    StallingServer(const StallingServer&) = delete;
    StallingServer& operator=(const StallingServer&) = delete;

    enum class End
    {
        none,       // still stalling, or nothing arrived yet
        clientLeft, // the client closed the connection of the held request
        released,   // release() came first
        bound,      // nobody did anything until the bound
    };

    std::string baseUri() const;
    // A request has arrived and been held.
    bool stalled() const { return stalled_; }
    End end() const { return end_; }
    // Ends every stall (a silent one with 204 No Content).
    void release();

private:
    void serve();
    void stall(int connection);

    Mode mode_;
    int listener_ = -1;
    int port_ = 0;
    std::atomic<bool> stalled_{false};
    std::atomic<End> end_{End::none};
    std::mutex mutex_;
    std::condition_variable wake_;
    bool released_ = false;
    std::thread thread_;
};

} // namespace kvex::test
