#pragma once

#include "connect-client/connect/SegmentClient.h"

#include <cpprest/base_uri.h>
#include <cpprest/json.h>
#include <pplx/pplxtasks.h>

#include <condition_variable>
#include <cstdint>
#include <set>

namespace kvex::connect
{

// Turns one message into one POST and keeps track of the requests in flight so that they can all
// be cancelled and waited for.
class SegmentClient::Sender
{
public:
    Sender(const std::string& baseUri, const std::string& writeKey, DiagnosticWriter diagnostics);
    Sender(const Sender&) = delete;
    Sender& operator=(const Sender&) = delete;
    ~Sender();

    // Returns once the request has started; the completion runs when it ends. Never throws.
    void send(std::unique_ptr<Message> message, Completion completion);

    // Cancels every request in flight and waits until all have ended. Requests started later are
    // cancelled at once.
    void cancelOutstanding();

    // The JSON body of a message; throws std::range_error for a text that is not UTF-8.
    static web::json::value bodyFor(const Message& message);
    static const char* pathFor(Kind kind);

private:
    pplx::cancellation_token startToken(std::uint64_t& entry);
    void finishToken(std::uint64_t entry);
    void finish(std::uint64_t entry, const Completion& completion, std::exception_ptr error);

    web::uri baseUri_;
    std::string authorization_;
    DiagnosticWriter diagnostics_;
    pplx::cancellation_token_source source_;
    std::mutex mutex_;
    std::set<std::uint64_t> inFlight_;
    std::uint64_t nextEntry_ = 0;
    std::condition_variable changed_;
};

} // namespace kvex::connect
