#pragma once

#include <cpprest/http_listener.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kvex::test
{

struct RecordedRequest
{
    std::string method;
    // Path and query as they arrived, still percent-encoded.
    std::string target;
    std::string path;
    std::string query;
    // Names in lower case.
    std::map<std::string, std::string> headers;
    std::string body;

    std::optional<std::string> header(const std::string& name) const;
};

struct Reply
{
    int status = 200;
    std::string reason;
    // No Content-Type header when empty.
    std::string contentType = "application/json";
    std::string body;
    // Kept unanswered until releaseHeld.
    bool hold = false;
};

// A real HTTP server on 127.0.0.1 with a free port that records every request and answers from
// handlers registered per method and path; anything else gets 404 Not Found.
class LoopbackServer
{
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;
    ~LoopbackServer();

    // "http://127.0.0.1:<port>", without a trailing slash.
    std::string baseUri() const;

    void on(const std::string& method, const std::string& path, Handler handler);
    void reply(const std::string& method, const std::string& path, Reply answer);

    std::vector<RecordedRequest> requests() const;
    // Waits until at least count requests have been recorded; false if that never happens.
    bool waitForRequests(size_t count);
    bool waitForHeld(size_t count);
    void releaseHeld(const Reply& answer);

private:
    void handle(web::http::http_request request);
    void answer(web::http::http_request request, const Reply& reply);

    int port_ = 0;
    std::unique_ptr<web::http::experimental::listener::http_listener> listener_;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::map<std::pair<std::string, std::string>, Handler> handlers_;
    std::vector<RecordedRequest> requests_;
    std::vector<web::http::http_request> held_;
    // Requests taken whose answer has not yet been sent (or refused by a client that left).
    size_t unanswered_ = 0;
};

} // namespace kvex::test
