/*
 * Accepts usage events, stamps them with the current identity and passes them on for sending.
 * Queued messages travel from the caller through the Worker's thread to the Sender; a synchronous
 * track goes straight to the Sender and waits for the answer. The identity fields are shared
 * between threads and guarded by lock_, and each message carries its own copy of what it needs.
 * When the configuration is unusable, neither Sender nor Worker exists, so enabled_ must be tested
 * before either is touched.
 */
#include "connect-client/connect/SegmentClient.h"

#include "connect-client/connect/SegmentClientSender.h"
#include "connect-client/connect/SegmentClientWorker.h"
#include "connect-client/connect/ServiceSettings.h"

#include <spdlog/spdlog.h>

#include <cstdio>
#include <future>

namespace kvex::connect
{
namespace
{
SegmentClient::DiagnosticWriter standardError()
{
    return [](const std::string& line)
    {
        std::fwrite(line.data(), 1, line.size(), stderr);
    };
}

SegmentClient::Completion defaultCompletion(SegmentClient::DiagnosticWriter diagnostics)
{
    // This completion serves the queued messages, whose callers are long gone. Rethrowing is the
    // way to reach the text inside an exception_ptr. The Sender writes its own line for the same
    // failure, so one failed message leaves two lines.
    return [diagnostics = std::move(diagnostics)](std::exception_ptr error)
    {
        if (!error)
        {
            return;
        }
        try
        {
            std::rethrow_exception(error);
        }
        catch (const std::exception& e)
        {
            diagnostics(std::string("corvane-segment: failed to send event ") + e.what() + "\n");
        }
        catch (...)
        {
            diagnostics("corvane-segment: failed to send event unknown error\n");
        }
    };
}

bool usable(const std::string& writeKey, const std::string& baseUri)
{
    // The key is tested first, so just one reason is logged when both are missing.
    if (writeKey.empty())
    {
        spdlog::warn("Usage reporting is off: no analytics write key is configured");
        return false;
    }
    if (!ServiceSettings::isAcceptedAddress(baseUri))
    {
        spdlog::warn("Usage reporting is off: no usable analytics address is configured");
        return false;
    }
    return true;
}
} // namespace

SegmentClient::SegmentClient(const std::string& writeKey, std::string userId, std::string anonymousId,
                             bool useAnonymousId, Options options)
    : userId_(std::move(userId))
    , anonymousId_(std::move(anonymousId))
    , useAnonymousId_(useAnonymousId)
    , enabled_(usable(writeKey, options.baseUri))
    , syncTimeout_(options.syncTimeout)
    , diagnostics_(options.diagnostics ? std::move(options.diagnostics) : standardError())
{
    if (!enabled_)
    {
        return;
    }
    // The Worker's thread starts inside its constructor and its function holds a plain pointer to
    // the Sender, so the Sender must exist first. Both use copies of diagnostics_, which was
    // settled in the initialiser list.
    sender_ = std::make_unique<Sender>(options.baseUri, writeKey, diagnostics_);
    worker_ = std::make_unique<Worker>([sender = sender_.get(), completion = defaultCompletion(diagnostics_)](
                                           std::unique_ptr<Message> message)
                                       { sender->send(std::move(message), completion); });
}

SegmentClient::~SegmentClient()
{
    // Destroying the Worker joins its thread, after which no further send can begin. Only then may
    // the Sender go, which cancels and awaits what is in flight. In the reverse order the thread
    // could call a destroyed Sender.
    worker_.reset();
    sender_.reset();
}

std::unique_ptr<SegmentClient::Message> SegmentClient::makeMessage(Kind kind, const std::string& name,
                                                                   const Properties& properties,
                                                                   bool withContext) const
{
    auto message = std::make_unique<Message>();
    message->kind = kind;
    message->name = name;
    message->properties = properties;
    message->withContext = withContext;
    // The three identity fields are copied under one lock, so a message never mixes an old user
    // with a new flag. A later change of identity does not reach messages already made.
    const std::lock_guard<std::mutex> guard(lock_);
    message->userId = userId_;
    message->anonymousId = anonymousId_;
    message->useAnonymousId = useAnonymousId_;
    return message;
}

void SegmentClient::track(const std::string& event, const Properties& properties, bool synchronous,
                          bool withContext)
{
    if (!enabled_)
    {
        return;
    }
    auto message = makeMessage(Kind::track, event, properties, withContext);
    if (synchronous)
    {
        // This path skips the queue, so the event may go out ahead of messages queued earlier.
        trackSynchronously(std::move(message));
    }
    else
    {
        worker_->push(std::move(message));
    }
}

void SegmentClient::trackSynchronously(std::unique_ptr<Message> message)
{
    try
    {
        // The promise is shared because std::function needs a copyable callable and a promise can
        // only be moved. It also stays alive for as long as some copy of the completion does.
        auto result = std::make_shared<std::promise<void>>();
        std::future<void> answered = result->get_future();
        sender_->send(std::move(message),
                      [result](std::exception_ptr error)
                      {
                          if (error)
                          {
                              result->set_exception(error);
                          }
                          else
                          {
                              result->set_value();
                          }
                      });
        if (answered.wait_for(syncTimeout_) == std::future_status::ready)
        {
            // get() rethrows what the completion stored, so a refused request ends as a line
            // written by the handler below.
            answered.get();
        }
        else
        {
            diagnostics_("Segment: WARNING: timed out sending track, cancelling outstanding operations.\n");
            sender_->cancelOutstanding();
        }
    }
    catch (const std::exception& e)
    {
        diagnostics_(std::string(e.what()) + "\n");
    }
}

void SegmentClient::screen(const std::string& name)
{
    if (enabled_)
    {
        worker_->push(makeMessage(Kind::screen, name, {}, false));
    }
}

void SegmentClient::identify(const std::string& userId, const Properties& traits)
{
    if (enabled_)
    {
        auto message = std::make_unique<Message>();
        message->kind = Kind::identify;
        message->userId = userId;
        message->properties = traits;
        // anonymousId() takes lock_ itself, so it has to be called before the guard below; the
        // mutex is not recursive.
        message->anonymousId = anonymousId();
        worker_->push(std::move(message));
    }
    // The identity changes even when reporting is off. From here on, track and screen messages
    // name the user in place of the anonymous id.
    const std::lock_guard<std::mutex> guard(lock_);
    userId_ = userId;
    useAnonymousId_ = false;
}

void SegmentClient::alias(const std::string& previousId, const std::string& userId)
{
    if (!enabled_)
    {
        return;
    }
    auto message = std::make_unique<Message>();
    message->kind = Kind::alias;
    // The previous id travels in the anonymousId field, and the Sender writes it out as
    // "previousId". The stored identity stays as it is.
    message->anonymousId = previousId;
    message->userId = userId;
    worker_->push(std::move(message));
}

std::string SegmentClient::anonymousId() const
{
    const std::lock_guard<std::mutex> guard(lock_);
    return anonymousId_;
}

void SegmentClient::setAnonymousId(std::string id)
{
    const std::lock_guard<std::mutex> guard(lock_);
    anonymousId_ = std::move(id);
}

void SegmentClient::setUserId(std::string id)
{
    const std::lock_guard<std::mutex> guard(lock_);
    userId_ = std::move(id);
}

void SegmentClient::setUseAnonymousId(bool use)
{
    const std::lock_guard<std::mutex> guard(lock_);
    // Affects messages made after this call; those in the queue keep the flag they were given.
    useAnonymousId_ = use;
}

} // namespace kvex::connect
