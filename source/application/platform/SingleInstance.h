#pragma once

#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace kvex::sevo::ui
{

// One editor per user. The first start holds a lock file and listens on a Unix socket beside it, in
// a folder only this user owns (mode 0700: under $XDG_RUNTIME_DIR, else under the user's cache
// folder); a later start hands its command line over that socket and ends. Only peers running as
// the accepted user are heard, and a message must be valid UTF-8 of bounded length, arriving whole
// within its deadline. One thread serves every connection, so a slow sender holds up nobody else.
class SingleInstance
{
public:
    // Runs on the listening thread; the receiver re-posts it to the message thread.
    using MessageHandler = std::function<void(std::string message)>;
    // The owner of a folder as lstat found it; tests stand in for another user here.
    using FolderOwner = std::function<uid_t(const std::filesystem::path& folder, const struct stat& info)>;

    struct Options
    {
        // Tried in order: the first that is, or can be made, a private folder of this user is used.
        std::vector<std::filesystem::path> directories = defaultDirectories();
        FolderOwner folderOwner = [](const std::filesystem::path&, const struct stat& info)
        {
            return info.st_uid;
        };
        uid_t acceptedUid = ::getuid();
        std::size_t maxMessageBytes = 4096;
        // A whole message must arrive within this, counted from its connection.
        std::chrono::milliseconds readTimeout{2000};
        // A later start gives up on a running instance that has not taken its message by then.
        std::chrono::milliseconds handOverTimeout{4000};
        // Connections served at once; further ones wait in the socket's queue.
        std::size_t maxConnections = 16;
    };

    enum class Role
    {
        primary,   // this process holds the lock and listens
        secondary, // another process of this user runs: hand the command line over and end
        failed,    // the folder, lock or socket could not be set up; run without hand-over
    };

    enum class HandOver
    {
        delivered, // the running instance read the whole message and closed
        noAnswer,  // it did not take the message within the hand-over time-out (stopped or hung)
        failed,    // nobody listens, or the connection broke
    };

    SingleInstance();
    explicit SingleInstance(Options options);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    Role start(MessageHandler onMessage);
    // Sends one message to the listening instance, waiting at most the hand-over time-out. Works
    // without start, finding the folder as start does.
    HandOver sendToPrimary(const std::string& message) const;

    // The folder chosen by start; empty before it or when none was usable.
    const std::filesystem::path& directory() const { return directory_; }

    // $XDG_RUNTIME_DIR/corvane-sevo when the variable holds an absolute path, then
    // $XDG_CACHE_HOME/corvane-sevo (or ~/.cache/corvane-sevo).
    static std::vector<std::filesystem::path> defaultDirectories();
    static bool isValidUtf8(const std::string& text);

private:
    struct Connection;

    bool prepareDirectory(const std::filesystem::path& folder) const;
    bool listen();
    void serve();
    void acceptConnection(std::vector<Connection>& connections) const;
    // False once the connection is done with (delivered, refused or broken).
    bool readFrom(Connection& connection) const;
    void deliver(std::string message) const;
    // The first candidate folder that is (or could be made) private to this user; empty for none.
    std::filesystem::path chooseDirectory() const;

    Options options_;
    std::filesystem::path directory_;
    MessageHandler onMessage_;
    int lockFile_ = -1;
    int listener_ = -1;
    int wakePipe_[2] = {-1, -1};
    std::thread thread_;
};

} // namespace kvex::sevo::ui
