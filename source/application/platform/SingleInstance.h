#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>

namespace kvex::sevo::ui
{

// One editor per user. The first start holds a lock file and listens on a Unix socket beside it, in
// a folder of the user's own (mode 0700 under $XDG_RUNTIME_DIR); a later start hands its command
// line over that socket and ends. Only peers running as the accepted user are heard, and a message
// must be valid UTF-8 of bounded length, sent within the read time-out.
class SingleInstance
{
public:
    // Runs on the listening thread; the receiver re-posts it to the message thread.
    using MessageHandler = std::function<void(std::string message)>;

    struct Options
    {
        std::filesystem::path directory = defaultDirectory();
        uid_t acceptedUid = ::getuid();
        std::size_t maxMessageBytes = 4096;
        std::chrono::milliseconds readTimeout{2000};
    };

    enum class Role
    {
        primary,   // this process holds the lock and listens
        secondary, // another process of this user runs: hand the command line over and end
        failed,    // the folder, lock or socket could not be set up; run without hand-over
    };

    SingleInstance();
    explicit SingleInstance(Options options);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role start(MessageHandler onMessage);
    // Sends one message to the listening instance; false when none answers.
    bool sendToPrimary(const std::string& message) const;

    static std::filesystem::path defaultDirectory();
    static bool isValidUtf8(const std::string& text);

private:
    bool prepareDirectory() const;
    bool listen();
    void serve();
    void handleConnection(int connection) const;
    std::filesystem::path socketPath() const;

    Options options_;
    MessageHandler onMessage_;
    int lockFile_ = -1;
    int listener_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace kvex::sevo::ui
