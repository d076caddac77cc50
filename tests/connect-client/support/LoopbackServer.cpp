/*
 * Runs an HTTP listener on a loopback port, records what arrives and answers it from handlers
 * found by exact method and path. A request is counted as unanswered, its body is read, its
 * handler runs outside the mutex, and then it is recorded and either answered or parked until
 * releaseHeld. One mutex guards the handlers, records, parked requests and counter; one condition
 * variable signals new records and finished replies. The counter drops only when a reply task has
 * ended, which the destructor waits for before it closes the listener.
 */
#include "support/LoopbackServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <stdexcept>

namespace kvex::test
{
namespace
{
// A guard against hanging tests only; no test measures time with it.
constexpr auto patience = std::chrono::seconds(30);

// Binding to port 0 lets the kernel pick a free port, and getsockname reads it back. The probe
// socket is closed before returning, so another process can take the port first; the constructor's
// retries cover that.
int freeLoopbackPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    if (fd < 0)
    {
        throw std::runtime_error("socket failed");
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0 &&
                       ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0;
    ::close(fd);
    if (!bound)
    {
        throw std::runtime_error("no free loopback port");
    }
    return ntohs(address.sin_port);
}

std::string lowered(std::string text)
{
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char can hold.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}
} // namespace

std::optional<std::string> RecordedRequest::header(const std::string& name) const
{
    // The map's keys were lowered by handle, so the name is lowered too: "Content-Type" finds
    // "content-type". An absent header gives nullopt, a present but empty one an empty string.
    const auto it = headers.find(lowered(name));
    return it == headers.end() ? std::nullopt : std::optional<std::string>(it->second);
}

LoopbackServer::LoopbackServer()
{
    for (int attempt = 0; attempt < 20 && !listener_; ++attempt)
    {
        port_ = freeLoopbackPort();
        auto listener = std::make_unique<web::http::experimental::listener::http_listener>(
            web::uri("http://127.0.0.1:" + std::to_string(port_) + "/"));
        listener->support([this](web::http::http_request request) { handle(std::move(request)); });
        try
        {
            listener->open().wait();
            // Set only after open has succeeded, so listener_ both ends the loop and tells success
            // from 20 failed attempts.
            listener_ = std::move(listener);
        }
        catch (const std::exception&)
        {
            // Someone took the port in between; try another.
        }
    }
    if (!listener_)
    {
        throw std::runtime_error("could not open a loopback listener");
    }
}

LoopbackServer::~LoopbackServer()
{
    // Parked requests count as unanswered; left parked, they would make the wait below run for its
    // full 30 seconds.
    releaseHeld(Reply{503, "Service Unavailable", "", "", false});
    // cpprest's listener can crash when close() tears down a connection while its own thread is
    // still busy with a request on it (seen after clients abandon requests): close only once every
    // request taken has had its answer sent or refused.
    {
        std::unique_lock<std::mutex> guard(mutex_);
        changed_.wait_for(guard, patience, [this] { return unanswered_ == 0; });
    }
    listener_->close().wait();
}

std::string LoopbackServer::baseUri() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

void LoopbackServer::on(const std::string& method, const std::string& path, Handler handler)
{
    const std::lock_guard<std::mutex> guard(mutex_);
    // A second registration for the same method and path replaces the first.
    handlers_[{method, path}] = std::move(handler);
}

void LoopbackServer::reply(const std::string& method, const std::string& path, Reply answer)
{
    on(method, path, [answer](const RecordedRequest&) { return answer; });
}

std::vector<RecordedRequest> LoopbackServer::requests() const
{
    const std::lock_guard<std::mutex> guard(mutex_);
    return requests_;
}

bool LoopbackServer::waitForRequests(size_t count)
{
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, patience, [&] { return requests_.size() >= count; });
}

bool LoopbackServer::waitForHeld(size_t count)
{
    std::unique_lock<std::mutex> guard(mutex_);
    return changed_.wait_for(guard, patience, [&] { return held_.size() >= count; });
}

void LoopbackServer::releaseHeld(const Reply& answer)
{
    std::vector<web::http::http_request> held;
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        // Taken out under the lock and answered without it, because the continuation in answer
        // locks the same non-recursive mutex. Requests parked after the swap stay for the next
        // call.
        held.swap(held_);
    }
    for (auto& request : held)
    {
        this->answer(request, answer);
    }
}

void LoopbackServer::handle(web::http::http_request request)
{
    {
        const std::lock_guard<std::mutex> guard(mutex_);
        // Counted before the body is read, so the destructor also waits for requests whose handler
        // has not run yet.
        ++unanswered_;
    }
    // The argument true reads the body as text whatever its Content-Type says.
    request.extract_utf8string(true).then(
        [this, request](pplx::task<std::string> body) mutable
        {
            RecordedRequest recorded;
            recorded.method = request.method();
            recorded.target = request.relative_uri().to_string();
            recorded.path = request.relative_uri().path();
            recorded.query = request.relative_uri().query();
            for (const auto& [name, value] : request.headers())
            {
                recorded.headers[lowered(name)] = value;
            }
            try
            {
                // Rethrows if reading the body failed; the request is then still handled and
                // recorded, with an empty body.
                recorded.body = body.get();
            }
            catch (const std::exception&)
            {
                recorded.body.clear();
            }
            // The handler is copied out so that it runs without the mutex: it may block, or call
            // back into this server, without stopping other requests.
            Handler handler;
            {
                const std::lock_guard<std::mutex> guard(mutex_);
                const auto it = handlers_.find({recorded.method, recorded.path});
                if (it != handlers_.end())
                {
                    handler = it->second;
                }
            }
            const Reply reply = handler ? handler(recorded) : Reply{404, "Not Found", "", "", false};
            {
                // Recording comes after the handler and before the answer: a handler that blocks
                // keeps its request out of waitForRequests, while a client that has its answer can
                // rely on the record being there. Recording and parking share one lock, so a
                // recorded request that is to be held is already in held_.
                const std::lock_guard<std::mutex> guard(mutex_);
                requests_.push_back(recorded);
                if (reply.hold)
                {
                    held_.push_back(request);
                }
            }
            changed_.notify_all();
            if (!reply.hold)
            {
                answer(request, reply);
            }
        });
}

void LoopbackServer::answer(web::http::http_request request, const Reply& reply)
{
    web::http::http_response response(static_cast<web::http::status_code>(reply.status));
    if (!reply.reason.empty())
    {
        response.set_reason_phrase(reply.reason);
    }
    if (!reply.body.empty() || !reply.contentType.empty())
    {
        // set_body sets a Content-Type in any case, so "text/plain" is a placeholder that is
        // removed again below when the reply asks for none.
        response.set_body(reply.body, reply.contentType.empty() ? "text/plain" : reply.contentType);
        if (reply.contentType.empty())
        {
            response.headers().remove(web::http::header_names::content_type);
        }
    }
    request.reply(response).then(
        [this](pplx::task<void> done)
        {
            try
            {
                // Rethrows a failed send inside the try, so the counter below drops for refused
                // answers as well.
                done.get();
            }
            catch (const std::exception&)
            {
                // The client may have gone (a cancelled request); nothing to do.
            }
            {
                const std::lock_guard<std::mutex> guard(mutex_);
                --unanswered_;
            }
            changed_.notify_all();
        });
}

} // namespace kvex::test
