/*
 * Makes one process per user the primary through a lock on a file in a private folder, and carries
 * messages to it over a Unix socket beside that file. start picks the folder, takes the lock and,
 * if it wins, launches the thread running serve, which accepts peers, gathers their bytes and
 * passes complete messages to the handler. sendToPrimary is the other end: it connects, writes,
 * shuts down its sending side to mark the end, then waits for the close. The destructor wakes the
 * thread through a pipe and joins it before closing what it uses.
 */
#include "application/platform/SingleInstance.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using Clock = std::chrono::steady_clock;

constexpr const char* lockName = "instance.lock";
constexpr const char* socketName = "instance.socket";
constexpr const char* folderName = "corvane-sevo";

// Resets the variable to -1, so a second call does nothing and cannot close an unrelated file that
// has since been given the same number.
void closeIfOpen(int& fd)
{
    if (fd >= 0)
    {
        ::close(fd);
        fd = -1;
    }
}

// An owned descriptor; closed when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : fd_(fd)
    {
    }
    Descriptor(Descriptor&& other) noexcept
        : fd_(std::exchange(other.fd_, -1))
    {
    }
    // Erasing from the vector in serve shifts later connections down through this assignment, so
    // the descriptor being overwritten has to be closed here or it would leak.
    Descriptor& operator=(Descriptor&& other) noexcept
    {
        if (this != &other)
        {
            closeIfOpen(fd_);
            fd_ = std::exchange(other.fd_, -1);
        }
        return *this;
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() { closeIfOpen(fd_); }

    int get() const { return fd_; }

private:
    int fd_;
};

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    const std::string text = path.string();
    // The terminating zero must fit too: with Linux's 108-byte sun_path, 107 bytes pass and 108
    // are refused rather than cut to another name.
    if (text.size() >= sizeof address.sun_path)
    {
        return false;
    }
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

// Milliseconds left until `deadline`, rounded up so a poll never wakes just before it.
int millisecondsUntil(Clock::time_point deadline)
{
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // A deadline already past gives 0, not a negative number, which poll would take as no time
    // limit; the one-hour ceiling (3,600,000) keeps the value within int.
    return static_cast<int>(std::clamp<long long>(left, 0, 60 * 60 * 1000));
}

// Waits for `events` on `fd` until the deadline; false when it passed first.
bool waitFor(int fd, short events, Clock::time_point deadline)
{
    for (;;)
    {
        pollfd entry{fd, events, 0};
        // The time left is worked out anew each round, so repeated signals cannot stretch the wait
        // past the deadline.
        const int ready = ::poll(&entry, 1, millisecondsUntil(deadline));
        if (ready > 0)
        {
            return true;
        }
        if (ready == 0)
        {
            return false;
        }
        if (errno != EINTR)
        {
            return true; // let the following call report the error
        }
    }
}

std::filesystem::path homeFolder()
{
    if (const char* home = std::getenv("HOME"); home != nullptr && *home == '/')
    {
        return home;
    }
    if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
    {
        return entry->pw_dir;
    }
    return {};
}
} // namespace

// What serve keeps for one peer between polls. The deadline is set once on accepting and not moved
// by arriving data, so a sender that trickles bytes is dropped too.
struct SingleInstance::Connection
{
    Descriptor fd;
    Clock::time_point deadline;
    std::string message;
};

SingleInstance::SingleInstance()
    : SingleInstance(Options{})
{
}

SingleInstance::SingleInstance(Options options)
    : options_(std::move(options))
{
}

// The order matters. The thread uses the listener, pipe and handler, so it is joined first. The
// lock is released last, so a new process cannot become primary and bind its socket while this one
// is still removing the old socket file.
SingleInstance::~SingleInstance()
{
    if (thread_.joinable())
    {
        const char stop = 'x';
        (void)!::write(wakePipe_[1], &stop, 1);
        thread_.join();
    }
    // Open only in a process that won the lock and listens, so a secondary leaves the primary's
    // socket file alone.
    if (listener_ >= 0)
    {
        closeIfOpen(listener_);
        std::error_code ignored;
        std::filesystem::remove(directory_ / socketName, ignored);
    }
    closeIfOpen(wakePipe_[0]);
    closeIfOpen(wakePipe_[1]);
    closeIfOpen(lockFile_);
}

std::vector<std::filesystem::path> SingleInstance::defaultDirectories()
{
    std::vector<std::filesystem::path> folders;
    // An environment value that is not absolute counts as unset, here and below; otherwise the
    // folder would depend on the working directory.
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime != nullptr && *runtime == '/')
    {
        folders.push_back(std::filesystem::path(runtime) / folderName);
    }
    // Never a shared folder such as /tmp: another user could make the folder there first.
    if (const char* cache = std::getenv("XDG_CACHE_HOME"); cache != nullptr && *cache == '/')
    {
        folders.push_back(std::filesystem::path(cache) / folderName);
    }
    else if (const auto home = homeFolder(); !home.empty())
    {
        folders.push_back(home / ".cache" / folderName);
    }
    return folders;
}

std::filesystem::path SingleInstance::chooseDirectory() const
{
    const auto& candidates = options_.directories;
    // The check also creates the folder and sets its mode; find_if stops at the first success, so
    // later candidates stay untouched.
    const auto usable = std::find_if(candidates.begin(), candidates.end(),
                                     [this](const auto& folder) { return prepareDirectory(folder); });
    return usable == candidates.end() ? std::filesystem::path() : *usable;
}

bool SingleInstance::prepareDirectory(const std::filesystem::path& folder) const
{
    std::error_code ignored;
    // An error can be ignored here: if the parent is missing, the mkdir below fails and logs why.
    std::filesystem::create_directories(folder.parent_path(), ignored);
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
    {
        spdlog::warn("kvex::sevo::ui::SingleInstance::start: cannot create {}: {}", folder.string(),
                     std::strerror(errno));
        return false;
    }
    struct stat info
    {
    };
    // lstat does not follow links, so a symbolic link of this name is refused even when it leads
    // to a folder of this user.
    if (::lstat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        options_.folderOwner(folder, info) != ::getuid())
    {
        spdlog::warn("kvex::sevo::ui::SingleInstance::start: {} is not a folder of this user; not used",
                     folder.string());
        return false;
    }
    return ::chmod(folder.c_str(), 0700) == 0;
}

SingleInstance::Role SingleInstance::start(MessageHandler onMessage)
{
    directory_ = chooseDirectory();
    if (directory_.empty())
    {
        return Role::failed;
    }
    // The file is left in place at exit: removing it could let two processes lock different files
    // under one name. O_CLOEXEC keeps programs started from here from holding the lock on.
    lockFile_ = ::open((directory_ / lockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFile_ < 0)
    {
        return Role::failed;
    }
    if (::flock(lockFile_, LOCK_EX | LOCK_NB) != 0)
    {
        // Read before closing, since close may change errno.
        const bool held = errno == EWOULDBLOCK;
        closeIfOpen(lockFile_);
        return held ? Role::secondary : Role::failed;
    }
    // Must be set before listen starts the thread, which reads it without a lock.
    onMessage_ = std::move(onMessage);
    return listen() ? Role::primary : Role::failed;
}

bool SingleInstance::listen()
{
    sockaddr_un address{};
    if (!fillAddress(directory_ / socketName, address) || ::pipe2(wakePipe_, O_CLOEXEC) != 0)
    {
        return false;
    }
    // The lock is ours, so a socket file left here belongs to an instance that has ended.
    ::unlink(address.sun_path);
    // Non-blocking, so that a peer gone between poll and accept cannot leave the thread stuck in
    // accept.
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 16) != 0)
    {
        spdlog::warn("kvex::sevo::ui::SingleInstance::start: cannot listen: {}", std::strerror(errno));
        closeIfOpen(listener_);
        return false;
    }
    thread_ = std::thread([this] { serve(); });
    return true;
}

// One poll over the listener and every open connection, each with its own deadline.
void SingleInstance::serve()
{
    // Local to the listening thread, so it needs no lock; connections still open when serve
    // returns are closed and their partial messages dropped.
    std::vector<Connection> connections;
    for (;;)
    {
        const auto now = Clock::now();
        const auto expired = std::remove_if(connections.begin(), connections.end(),
                                            [now](const Connection& c) { return c.deadline <= now; });
        if (expired != connections.end())
        {
            spdlog::warn("kvex::sevo::ui::SingleInstance: hand-over not completed in time");
            connections.erase(expired, connections.end());
        }

        // poll skips a negative descriptor, which is how new peers are kept waiting at the limit.
        // These two fixed entries put connection i at fds[i + 2].
        std::vector<pollfd> fds{{wakePipe_[0], POLLIN, 0},
                                {connections.size() < options_.maxConnections ? listener_ : -1, POLLIN, 0}};
        int timeout = -1;
        for (const auto& connection : connections)
        {
            fds.push_back({connection.fd.get(), POLLIN, 0});
            const int left = millisecondsUntil(connection.deadline);
            // With 1500 and 400 ms left, timeout goes from -1 to 1500 to 400, so the loop wakes in
            // time to drop the earliest to expire.
            timeout = timeout < 0 ? left : std::min(timeout, left);
        }
        if (::poll(fds.data(), fds.size(), timeout) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return;
        }
        if (fds[0].revents != 0)
        {
            return;
        }
        // Backwards, so erasing one leaves the indices of those still to visit as they were.
        for (std::size_t i = connections.size(); i-- > 0;)
        {
            // An error or hang-up counts as well as data; recv in readFrom tells them apart.
            if (fds[i + 2].revents != 0 && !readFrom(connections[i]))
            {
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        // Done after the loop above, because a connection added sooner would have no entry in fds
        // and its index would run past the end.
        if ((fds[1].revents & POLLIN) != 0)
        {
            acceptConnection(connections);
        }
    }
}

void SingleInstance::acceptConnection(std::vector<Connection>& connections) const
{
    // On Linux an accepted socket does not inherit the listener's non-blocking mode, and readFrom
    // needs it to return once the data is drained.
    Descriptor fd(::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK));
    if (fd.get() < 0)
    {
        return;
    }
    // The kernel supplies these credentials, so the check does not rest on anything the peer
    // sends. A refused peer is closed as fd goes out of scope.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(fd.get(), SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != options_.acceptedUid)
    {
        spdlog::warn("kvex::sevo::ui::SingleInstance: refused a hand-over from another user");
        return;
    }
    connections.push_back(Connection{std::move(fd), Clock::now() + options_.readTimeout, {}});
}

bool SingleInstance::readFrom(Connection& connection) const
{
    char buffer[1024];
    for (;;)
    {
        const ssize_t n = ::recv(connection.fd.get(), buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n < 0)
        {
            // Nothing more to read for now: keep the partial message for the next round. Other
            // errors drop it undelivered.
            return errno == EAGAIN || errno == EWOULDBLOCK;
        }
        // End of stream is the only mark of a complete message, so a peer that sends nothing
        // delivers an empty one. The socket closes after the handler returns, so a slow handler
        // delays the sender and all other connections.
        if (n == 0)
        {
            deliver(std::move(connection.message));
            return false;
        }
        connection.message.append(buffer, static_cast<std::size_t>(n));
        // With the default limit, 4096 bytes pass and 4097 are refused; checking after each chunk
        // keeps the excess held to 1024 bytes at most.
        if (connection.message.size() > options_.maxMessageBytes)
        {
            spdlog::warn("kvex::sevo::ui::SingleInstance: refused an over-long hand-over");
            return false;
        }
    }
}

void SingleInstance::deliver(std::string message) const
{
    if (!isValidUtf8(message))
    {
        spdlog::warn("kvex::sevo::ui::SingleInstance: refused a hand-over that is not UTF-8");
        return;
    }
    if (onMessage_)
    {
        onMessage_(std::move(message));
    }
}

SingleInstance::HandOver SingleInstance::sendToPrimary(const std::string& message) const
{
    // One deadline covers connecting, sending and waiting for the close together.
    const auto deadline = Clock::now() + options_.handOverTimeout;
    const auto folder = directory_.empty() ? chooseDirectory() : directory_;
    sockaddr_un address{};
    if (folder.empty() || !fillAddress(folder / socketName, address))
    {
        return HandOver::failed;
    }
    const Descriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (fd.get() < 0)
    {
        return HandOver::failed;
    }
    // A full queue (EAGAIN) means the instance has stopped accepting: try again until the deadline.
    while (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0)
    {
        if (errno == EAGAIN)
        {
            if (Clock::now() >= deadline)
            {
                return HandOver::noAnswer;
            }
            ::poll(nullptr, 0, std::min(20, millisecondsUntil(deadline)));
        }
        else if (errno != EINTR)
        {
            return HandOver::failed;
        }
    }
    std::size_t sent = 0;
    while (sent < message.size())
    {
        // MSG_NOSIGNAL makes a closed peer an EPIPE error instead of a SIGPIPE, which by default
        // ends the process. A call may take only part of the message.
        const ssize_t n = ::send(fd.get(), message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
        if (n > 0)
        {
            sent += static_cast<std::size_t>(n);
        }
        else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
        {
            if (!waitFor(fd.get(), POLLOUT, deadline))
            {
                return HandOver::noAnswer;
            }
        }
        else if (n < 0 && errno != EINTR)
        {
            return HandOver::failed;
        }
    }
    // Gives the primary its end of stream; without it, the message would stay incomplete until the
    // read time-out. Receiving still works for the wait below.
    if (::shutdown(fd.get(), SHUT_WR) != 0)
    {
        return HandOver::failed;
    }
    // The instance closes its end once it has read the whole message.
    for (;;)
    {
        if (!waitFor(fd.get(), POLLIN, deadline))
        {
            return HandOver::noAnswer;
        }
        char ignored = 0;
        const ssize_t n = ::recv(fd.get(), &ignored, 1, 0);
        if (n == 0)
        {
            return HandOver::delivered;
        }
        if (n < 0 && errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK)
        {
            return HandOver::failed;
        }
    }
}

// The lead byte tells how many bytes follow and gives the top bits; each following byte adds six.
// For E2 82 AC, extra is 2 and code goes 0x2, 0x82, 0x20AC.
bool SingleInstance::isValidUtf8(const std::string& text)
{
    std::size_t i = 0;
    while (i < text.size())
    {
        const auto lead = static_cast<unsigned char>(text[i]);
        std::size_t extra = 0;
        std::uint32_t code = 0;
        if (lead < 0x80)
        {
            ++i;
            continue;
        }
        if ((lead & 0xE0) == 0xC0)
        {
            extra = 1;
            code = lead & 0x1Fu;
        }
        else if ((lead & 0xF0) == 0xE0)
        {
            extra = 2;
            code = lead & 0x0Fu;
        }
        else if ((lead & 0xF8) == 0xF0)
        {
            extra = 3;
            code = lead & 0x07u;
        }
        else
        {
            return false;
        }
        // The sequence's last byte is at i + extra, so E2 82 at the end of the text is refused
        // before reading past it.
        if (i + extra >= text.size())
        {
            return false;
        }
        for (std::size_t k = 1; k <= extra; ++k)
        {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
            {
                return false;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        static constexpr std::uint32_t smallest[] = {0, 0x80, 0x800, 0x10000};
        // Refuses forms longer than needed (C0 80 decodes to 0, below 0x80), surrogates, and
        // values beyond Unicode's last code point.
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace kvex::sevo::ui
