#include "support/StallingServer.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

namespace kvex::test
{
namespace
{
// Longer than any quit may take, shorter than the HTTP library's own 30-second time-out, so a
// quit that waited for the stall to end is told apart from one that cancelled it.
constexpr auto bound = std::chrono::seconds(20);
constexpr auto trickleStep = std::chrono::milliseconds(50);

bool sendText(int fd, const std::string& text)
{
    return ::send(fd, text.data(), text.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(text.size());
}

// Reads the request head; the small bodies of these requests need not be read.
bool readHead(int fd)
{
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos)
    {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            return false;
        head.append(buffer, static_cast<std::size_t>(n));
    }
    return true;
}

// True when the peer has closed its end; what it sent meanwhile (a request body) is read and dropped.
bool peerClosed(int fd)
{
    char buffer[4096];
    for (;;)
    {
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
        if (n > 0)
            continue;
        return n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR);
    }
}
} // namespace

StallingServer::StallingServer(Mode mode)
    : mode_(mode)
    , listener_(::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0))
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(listener_, reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::listen(listener_, 4);
    socklen_t length = sizeof address;
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

StallingServer::~StallingServer()
{
    release();
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
}

std::string StallingServer::baseUri() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

void StallingServer::release()
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
    }
    wake_.notify_all();
}

void StallingServer::serve()
{
    for (;;)
    {
        const int connection = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0)
            return;
        if (readHead(connection))
            stall(connection);
        ::close(connection);
        const std::lock_guard<std::mutex> lock(mutex_);
        if (released_)
            return;
    }
}

void StallingServer::stall(int connection)
{
    if (mode_ == Mode::trickling)
        sendText(connection, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
                             "Transfer-Encoding: chunked\r\n\r\n");
    stalled_ = true;
    const auto giveUp = std::chrono::steady_clock::now() + bound;
    End end = End::bound;
    std::unique_lock<std::mutex> lock(mutex_);
    while (std::chrono::steady_clock::now() < giveUp)
    {
        if (released_)
        {
            end = End::released;
            break;
        }
        if (peerClosed(connection) || (mode_ == Mode::trickling && !sendText(connection, "1\r\n \r\n")))
        {
            end = End::clientLeft;
            break;
        }
        wake_.wait_for(lock, trickleStep, [this] { return released_; });
    }
    lock.unlock();
    if (end != End::clientLeft)
        sendText(connection, mode_ == Mode::trickling ? "0\r\n\r\n" : "HTTP/1.1 204 No Content\r\n\r\n");
    end_ = end;
}

} // namespace kvex::test
