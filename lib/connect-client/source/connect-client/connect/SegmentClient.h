#pragma once

#include <chrono>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace kvex::connect
{

// Reports usage events to the analytics service (HTTP API version 1): one POST per message, never
// batched. Reporting never blocks and never fails toward the caller; failures end as lines written
// through the diagnostics writer (standard error by default). Only the synchronous track blocks,
// for up to the synchronous time-out.
class SegmentClient
{
public:
    enum class Kind : int
    {
        alias = 0,
        identify = 1,
        screen = 2,
        track = 3,
    };

    using Properties = std::map<std::string, std::string>;
    using Completion = std::function<void(std::exception_ptr)>;
    using DiagnosticWriter = std::function<void(const std::string& line)>;

    struct Message
    {
        std::string name;
        std::string userId;
        std::string anonymousId;
        bool useAnonymousId = false;
        bool withContext = false;
        Properties properties;
        Kind kind = Kind::track;
    };

    struct Options
    {
        // The service base address ending in "/v1"; with none, or with no write key, nothing is sent.
        std::string baseUri;
        std::chrono::milliseconds syncTimeout{std::chrono::seconds(5)};
        // Receives whole lines, each ending in "\n"; standard error when empty.
        DiagnosticWriter diagnostics;
    };

    class Sender;
    class Worker;

    SegmentClient(const std::string& writeKey, std::string userId, std::string anonymousId,
                  bool useAnonymousId, Options options);
    SegmentClient(const SegmentClient&) = delete;
    SegmentClient& operator=(const SegmentClient&) = delete;
    // Discards queued messages unsent, then cancels the requests in flight and waits for them.
    ~SegmentClient();

    void track(const std::string& event, const Properties& properties, bool synchronous = false,
               bool withContext = false);
    void screen(const std::string& name);
    void identify(const std::string& userId, const Properties& traits);
    void alias(const std::string& previousId, const std::string& userId);

    std::string anonymousId() const;
    void setAnonymousId(std::string id);
    void setUserId(std::string id);
    void setUseAnonymousId(bool use);

    // False when no write key or no usable address is configured.
    bool isEnabled() const { return enabled_; }

private:
    std::unique_ptr<Message> makeMessage(Kind kind, const std::string& name, const Properties& properties,
                                         bool withContext) const;
    void trackSynchronously(std::unique_ptr<Message> message);

    mutable std::mutex lock_;
    std::string userId_;
    std::string anonymousId_;
    bool useAnonymousId_;
    bool enabled_;
    std::chrono::milliseconds syncTimeout_;
    DiagnosticWriter diagnostics_;
    std::unique_ptr<Sender> sender_;
    std::unique_ptr<Worker> worker_;
};

} // namespace kvex::connect
