/*
 * Turns each message into a JSON POST and follows it until it ends. send builds the request,
 * registers an entry in inFlight_ and starts the call; the continuation judges the answer and
 * passes it to finish, which reports and then removes the entry. One cancellation source covers
 * the requests, and cancelOutstanding waits for inFlight_ to become empty. The continuations use
 * this object, so it must outlive every entry.
 */
#include "connect-client/connect/SegmentClientSender.h"

#include "connect-client/connect/OsInfo.h"

#include <cpprest/http_client.h>

#include <stdexcept>

namespace kvex::connect
{
namespace
{
// Texts are UTF-8; one that is not fails the message before anything is sent.
web::json::value text(const std::string& value)
{
    // The converted text is thrown away; the call is made for the std::range_error it raises on
    // malformed UTF-8.
    utility::conversions::utf8_to_utf16(value);
    return web::json::value::string(value);
}

web::json::value object(const SegmentClient::Properties& properties)
{
    web::json::value result = web::json::value::object();
    for (const auto& [key, value] : properties)
    {
        // Run for its check alone, so that a malformed key fails the message just as a malformed
        // value does.
        text(key);
        result[key] = text(value);
    }
    return result;
}

void addSender(web::json::value& body, const SegmentClient::Message& message)
{
    // Exactly one of the two ids is written, chosen by the flag the message was stamped with.
    if (message.useAnonymousId)
    {
        body["anonymousId"] = text(message.anonymousId);
    }
    else
    {
        body["userId"] = text(message.userId);
    }
}

std::string describe(const std::exception_ptr& error)
{
    try
    {
        std::rethrow_exception(error);
    }
    catch (const std::exception& e)
    {
        return e.what();
    }
    catch (...)
    {
        return "unknown error";
    }
}
} // namespace

SegmentClient::Sender::Sender(const std::string& baseUri, const std::string& writeKey,
                              DiagnosticWriter diagnostics)
    : baseUri_(baseUri)
    , authorization_("Basic " + writeKey)
    , diagnostics_(std::move(diagnostics))
{
}

SegmentClient::Sender::~Sender()
{
    // Waiting is essential here, since the continuations still running use the members about to be
    // destroyed.
    cancelOutstanding();
}

const char* SegmentClient::Sender::pathFor(Kind kind)
{
    switch (kind)
    {
    case Kind::alias:
        return "/alias";
    case Kind::identify:
        return "/identify";
    case Kind::screen:
        return "/screen";
    // Track shares the return after the switch, which also gives the function a result for a value
    // outside the enumeration.
    case Kind::track:
        break;
    }
    return "/track";
}

web::json::value SegmentClient::Sender::bodyFor(const Message& message)
{
    web::json::value body = web::json::value::object();
    switch (message.kind)
    {
    case Kind::alias:
        // For an alias the anonymousId field holds the previous id, as SegmentClient::alias stores
        // it there.
        body["previousId"] = text(message.anonymousId);
        body["userId"] = text(message.userId);
        break;
    case Kind::identify:
        body["userId"] = text(message.userId);
        body["traits"] = object(message.properties);
        break;
    case Kind::screen:
        body["name"] = text(message.name);
        addSender(body, message);
        break;
    case Kind::track:
        body["event"] = text(message.name);
        addSender(body, message);
        body["properties"] = object(message.properties);
        if (message.withContext)
        {
            web::json::value os = web::json::value::object();
            os["name"] = text(osName());
            os["version"] = text(osVersion());
            // Indexing the absent "context" member creates it, and indexing that null value makes
            // it an object that can take "os".
            body["context"]["os"] = os;
        }
        break;
    }
    return body;
}

void SegmentClient::Sender::send(std::unique_ptr<Message> message, Completion completion)
{
    std::uint64_t entry = 0;
    // Tells the handler below whether an entry was registered: with one, finish must remove it;
    // without one, there is nothing to remove and the failure is just reported.
    bool started = false;
    try
    {
        web::http::http_request request(web::http::methods::POST);
        request.headers().add("Authorization", authorization_);
        request.set_request_uri(pathFor(message->kind));
        // The body is built before anything is registered, so a text that is not UTF-8 fails
        // without leaving an entry behind.
        request.set_body(bodyFor(*message));
        message.reset();

        // Registered before the request starts, so that cancelOutstanding cannot overlook it and a
        // fast answer finds its entry present.
        const pplx::cancellation_token token = startToken(entry);
        started = true;
        web::http::client::http_client client(baseUri_);
        client.request(request, token)
            .then(
                [this, entry, completion](pplx::task<web::http::http_response> answer)
                {
                    std::exception_ptr error;
                    try
                    {
                        // The continuation takes the task and not the response, so it also runs
                        // after a failure or a cancellation; get() then rethrows the error into
                        // the handler below.
                        const web::http::http_response response = answer.get();
                        // Success means 200 alone; a 202 or 204 is reported as a failure.
                        if (response.status_code() != web::http::status_codes::OK)
                        {
                            throw std::runtime_error(std::to_string(response.status_code()) + " " +
                                                     response.reason_phrase());
                        }
                    }
                    catch (...)
                    {
                        error = std::current_exception();
                    }
                    finish(entry, completion, error);
                });
    }
    catch (...)
    {
        const std::exception_ptr error = std::current_exception();
        if (started)
        {
            finish(entry, completion, error);
        }
        else
        {
            completion(error);
            diagnostics_("Segment request did not succeed. " + describe(error) + "\n");
        }
    }
}

void SegmentClient::Sender::finish(std::uint64_t entry, const Completion& completion,
                                   std::exception_ptr error)
{
    // The entry is still registered while the completion and the diagnostics writer run. Neither
    // may therefore call cancelOutstanding or destroy this object, as that would wait for the very
    // entry this call has yet to remove.
    completion(error);
    if (error)
    {
        diagnostics_("Segment request did not succeed. " + describe(error) + "\n");
    }
    try
    {
        // Comes last because removing the final entry lets a waiting destructor go on.
        finishToken(entry);
    }
    catch (const std::exception& e)
    {
        diagnostics_(std::string("SegmentClient ERROR: failed to finishToken: ") + e.what() + "\n");
    }
}

pplx::cancellation_token SegmentClient::Sender::startToken(std::uint64_t& entry)
{
    const std::lock_guard<std::mutex> guard(mutex_);
    // Numbers are handed out under the lock and count upwards, so requests in flight have distinct
    // entries.
    entry = nextEntry_++;
    inFlight_.insert(entry);
    changed_.notify_all();
    return source_.get_token();
}

void SegmentClient::Sender::finishToken(std::uint64_t entry)
{
    const std::lock_guard<std::mutex> guard(mutex_);
    inFlight_.erase(entry);
    // Notified under the lock: a waiting destructor may free the condition variable right after.
    changed_.notify_all();
}

void SegmentClient::Sender::cancelOutstanding()
{
    // Cancelled before the lock is taken: cancel() runs registered callbacks on this thread, and
    // one that led to finishToken would need the same mutex.
    source_.cancel();
    std::unique_lock<std::mutex> guard(mutex_);
    changed_.wait(guard, [this] { return inFlight_.empty(); });
}

} // namespace kvex::connect
