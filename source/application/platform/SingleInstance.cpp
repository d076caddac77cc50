#include "platform/SingleInstance.h"

#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
constexpr const char* lockName = "instance.lock";
constexpr const char* socketName = "instance.socket";

void closeIfOpen(int& fd)
{
    if (fd >= 0)
    {
        ::close(fd);
        fd = -1;
    }
}

bool fillAddress(const std::filesystem::path& path, sockaddr_un& address)
{
    const std::string text = path.string();
    if (text.size() >= sizeof address.sun_path)
    {
        return false;
    }
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, text.c_str(), text.size() + 1);
    return true;
}

bool writeAll(int fd, const std::string& data)
{
    std::size_t sent = 0;
    while (sent < data.size())
    {
        const ssize_t n = ::send(fd, data.data() + sent, data.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n <= 0)
        {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}
} // namespace

SingleInstance::SingleInstance()
    : SingleInstance(Options{})
{
}

SingleInstance::SingleInstance(Options options)
    : options_(std::move(options))
{
}

SingleInstance::~SingleInstance()
{
    if (thread_.joinable())
    {
        const char stop = 'x';
        (void)!::write(wakePipe_[1], &stop, 1);
        thread_.join();
    }
    if (listener_ >= 0)
    {
        closeIfOpen(listener_);
        std::error_code ignored;
        std::filesystem::remove(socketPath(), ignored);
    }
    closeIfOpen(wakePipe_[0]);
    closeIfOpen(wakePipe_[1]);
    closeIfOpen(lockFile_);
}

std::filesystem::path SingleInstance::defaultDirectory()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    const std::filesystem::path base =
        runtime != nullptr && *runtime == '/'
            ? std::filesystem::path(runtime)
            : std::filesystem::temp_directory_path() / ("corvane-sevo-" + std::to_string(::getuid()));
    return base / "corvane-sevo";
}

std::filesystem::path SingleInstance::socketPath() const
{
    return options_.directory / socketName;
}

bool SingleInstance::prepareDirectory() const
{
    std::error_code error;
    std::filesystem::create_directories(options_.directory, error);
    struct stat info
    {
    };
    if (::lstat(options_.directory.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) ||
        info.st_uid != ::getuid())
    {
        spdlog::warn("kvex::sevo::ui::SingleInstance::start: {} is not a folder of this user",
                     options_.directory.string());
        return false;
    }
    return ::chmod(options_.directory.c_str(), 0700) == 0;
}

SingleInstance::Role SingleInstance::start(MessageHandler onMessage)
{
    if (!prepareDirectory())
    {
        return Role::failed;
    }
    lockFile_ =
        ::open((options_.directory / lockName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lockFile_ < 0)
    {
        return Role::failed;
    }
    if (::flock(lockFile_, LOCK_EX | LOCK_NB) != 0)
    {
        closeIfOpen(lockFile_);
        return errno == EWOULDBLOCK ? Role::secondary : Role::failed;
    }
    onMessage_ = std::move(onMessage);
    return listen() ? Role::primary : Role::failed;
}

bool SingleInstance::listen()
{
    sockaddr_un address{};
    if (!fillAddress(socketPath(), address) || ::pipe2(wakePipe_, O_CLOEXEC) != 0)
    {
        return false;
    }
    // The lock is ours, so a socket file left here belongs to an instance that has ended.
    ::unlink(address.sun_path);
    listener_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener_ < 0 ||
        ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::listen(listener_, 4) != 0)
    {
        spdlog::warn("kvex::sevo::ui::SingleInstance::start: cannot listen: {}", std::strerror(errno));
        closeIfOpen(listener_);
        return false;
    }
    thread_ = std::thread([this] { serve(); });
    return true;
}

void SingleInstance::serve()
{
    for (;;)
    {
        pollfd fds[2] = {{listener_, POLLIN, 0}, {wakePipe_[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0)
        {
            if (errno == EINTR)
            {
                continue;
            }
            return;
        }
        if (fds[1].revents != 0)
        {
            return;
        }
        if ((fds[0].revents & POLLIN) != 0)
        {
            const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
            if (connection >= 0)
            {
                handleConnection(connection);
                ::close(connection);
            }
        }
    }
}

void SingleInstance::handleConnection(int connection) const
{
    ucred peer{};
    socklen_t length = sizeof peer;
    if (::getsockopt(connection, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 ||
        peer.uid != options_.acceptedUid)
    {
        spdlog::warn("kvex::sevo::ui::SingleInstance: refused a hand-over from another user");
        return;
    }
    const auto ms = options_.readTimeout.count();
    timeval timeout{static_cast<time_t>(ms / 1000), static_cast<suseconds_t>((ms % 1000) * 1000)};
    ::setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

    std::string message;
    std::vector<char> buffer(1024);
    for (;;)
    {
        const ssize_t n = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (n < 0 && errno == EINTR)
        {
            continue;
        }
        if (n < 0)
        {
            spdlog::warn("kvex::sevo::ui::SingleInstance: hand-over not completed in time");
            return;
        }
        if (n == 0)
        {
            break;
        }
        message.append(buffer.data(), static_cast<std::size_t>(n));
        if (message.size() > options_.maxMessageBytes)
        {
            spdlog::warn("kvex::sevo::ui::SingleInstance: refused an over-long hand-over");
            return;
        }
    }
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

bool SingleInstance::sendToPrimary(const std::string& message) const
{
    sockaddr_un address{};
    if (!fillAddress(socketPath(), address))
    {
        return false;
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return false;
    }
    const bool sent = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
                      writeAll(fd, message) && ::shutdown(fd, SHUT_WR) == 0;
    if (sent)
    {
        // Wait for the listener to close its end, so the message is read before this process ends.
        char ignored = 0;
        while (::recv(fd, &ignored, 1, 0) > 0)
        {
        }
    }
    ::close(fd);
    return sent;
}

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
        if (code < smallest[extra] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF))
        {
            return false;
        }
        i += extra + 1;
    }
    return true;
}

} // namespace kvex::sevo::ui
