/*
 * Runs the analytics client against a loopback HTTP server and checks what arrives there and which
 * diagnostic lines are written. Calls on the client queue a message for a worker thread, so tests
 * wait on the server or the line collector before they look at results; a synchronous track
 * returns only once its request has ended or timed out. Later tests drive the worker alone, with a
 * send function that records names in the fixture under a mutex. Clients and workers are locals of
 * each test, so they go away before the fixture members they use.
 */
#include "connect-client/connect/OsInfo.h"
#include "connect-client/connect/SegmentClient.h"
#include "connect-client/connect/SegmentClientWorker.h"

#include "common/LogCapture.h"
#include "support/LineCollector.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <functional>
#include <future>
#include <thread>

namespace
{
using kvex::connect::SegmentClient;
using kvex::test::LineCollector;
using kvex::test::LoopbackServer;
using kvex::test::RecordedRequest;
using kvex::test::Reply;
using nlohmann::json;

// The client places this text after "Basic " unchanged, so it is already in the form the header
// needs.
const std::string writeKey = "dGVzdC13cml0ZS1rZXk6";

class SegmentClientTest : public testing::Test
{
protected:
    SegmentClientTest()
    {
        // These paths have a 200 reply by default; a test that needs another answer replaces it
        // with a further reply call for the same path.
        for (const char* path : {"/v1/track", "/v1/screen", "/v1/identify", "/v1/alias"})
        {
            server_.reply("POST", path, Reply{200, "OK", "", "", false});
        }
    }

    // The timeout matters only for synchronous calls. Its default of 30 seconds keeps a slow
    // machine from cancelling requests, and the timeout test passes 20 milliseconds instead.
    std::unique_ptr<SegmentClient>
    makeClient(bool useAnonymousId = true, std::chrono::milliseconds syncTimeout = std::chrono::seconds(30))
    {
        SegmentClient::Options options;
        options.baseUri = server_.baseUri() + "/v1";
        options.syncTimeout = syncTimeout;
        options.diagnostics = lines_.writer();
        return std::make_unique<SegmentClient>(writeKey, "user-1", "anon-1", useAnonymousId,
                                               std::move(options));
    }

    // The request whose body has the given "event" or "name" (arrival order is not fixed).
    RecordedRequest requestNamed(const std::string& name) const
    {
        for (const auto& request : server_.requests())
        {
            const json body = json::parse(request.body);
            // A track message carries its name in "event" and a screen message in "name". A
            // missing member reads as empty text, so identify and alias bodies are passed over as
            // long as the name asked for is not empty.
            if (body.value("event", "") == name || body.value("name", "") == name)
            {
                return request;
            }
        }
        ADD_FAILURE() << "no request named " << name;
        return {};
    }

    LoopbackServer server_;
    LineCollector lines_;
};

struct BodyCase
{
    const char* name;
    bool useAnonymousId;
    // Makes the one call under test on a client built with useAnonymousId; path and body say what
    // must reach the server for it.
    std::function<void(SegmentClient&)> send;
    const char* path;
    json body;
};

void PrintTo(const BodyCase& c, std::ostream* os)
{
    *os << c.name;
}

class SegmentBodyTest : public SegmentClientTest, public testing::WithParamInterface<BodyCase>
{
};

TEST_P(SegmentBodyTest, PostsOneMessageWithTheExpectedBodyAndHeaders)
{
    const BodyCase& c = GetParam();
    auto client = makeClient(c.useAnonymousId);
    c.send(*client);
    ASSERT_TRUE(server_.waitForRequests(1));
    const auto requests = server_.requests();
    // The wait ends as soon as one request is there, so the exact count is checked separately to
    // catch a message sent twice.
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& request = requests.front();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, c.path);
    EXPECT_EQ(request.header("Authorization"), "Basic " + writeKey);
    EXPECT_EQ(request.header("Content-Type"), "application/json");
    // Comparing parsed values makes the order of members irrelevant, while a surplus member such
    // as an unasked "context" still fails the case.
    EXPECT_EQ(json::parse(request.body), c.body);
}

json launchContext()
{
    // The version is read from the running system, because a fixed text would match on one machine
    // only.
    return {{"os", {{"name", "Linux"}, {"version", kvex::connect::osVersion()}}}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SegmentBodyTest,
    testing::Values(
        BodyCase{"trackWithoutProperties", true, [](SegmentClient& c) { c.track("Preset Saved", {}); },
                 "/v1/track",
                 json{{"event", "Preset Saved"}, {"anonymousId", "anon-1"}, {"properties", json::object()}}},
        BodyCase{"trackWithProperties", true,
                 [](SegmentClient& c) {
                     // Property values stay texts: the body holds "3" and "7" in quotes, not
                     // numbers.
                     c.track("Preset Moved", {{"from", "3"}, {"to", "7"}});
                 },
                 "/v1/track",
                 json{{"event", "Preset Moved"},
                      {"anonymousId", "anon-1"},
                      {"properties", {{"from", "3"}, {"to", "7"}}}}},
        BodyCase{"trackWithEmptyPair", true,
                 [](SegmentClient& c) {
                     // A pair with an empty name and value is still a property, so the body has
                     // one member with an empty name instead of an empty object.
                     c.track("E", {{"", ""}});
                 },
                 "/v1/track", json{{"event", "E"}, {"anonymousId", "anon-1"}, {"properties", {{"", ""}}}}},
        BodyCase{"trackAsUser", false, [](SegmentClient& c) { c.track("E", {}); }, "/v1/track",
                 json{{"event", "E"}, {"userId", "user-1"}, {"properties", json::object()}}},
        BodyCase{"trackWithContext", true, [](SegmentClient& c) { c.track("App Launched", {}, false, true); },
                 "/v1/track",
                 json{{"event", "App Launched"},
                      {"anonymousId", "anon-1"},
                      {"properties", json::object()},
                      {"context", launchContext()}}},
        BodyCase{"synchronousTrack", true, [](SegmentClient& c) { c.track("App Quit", {}, true); },
                 "/v1/track",
                 json{{"event", "App Quit"}, {"anonymousId", "anon-1"}, {"properties", json::object()}}},
        BodyCase{"screenAnonymous", true, [](SegmentClient& c) { c.screen("Settings"); }, "/v1/screen",
                 json{{"name", "Settings"}, {"anonymousId", "anon-1"}}},
        BodyCase{"screenAsUser", false, [](SegmentClient& c) { c.screen("Settings"); }, "/v1/screen",
                 json{{"name", "Settings"}, {"userId", "user-1"}}},
        BodyCase{"identifyWithoutTraits", true, [](SegmentClient& c) { c.identify("acct-9", {}); },
                 "/v1/identify", json{{"userId", "acct-9"}, {"traits", json::object()}}},
        BodyCase{"identifyWithTraits", true,
                 [](SegmentClient& c) {
                     c.identify("acct-9", {{"plan", "free"}});
                 },
                 "/v1/identify", json{{"userId", "acct-9"}, {"traits", {{"plan", "free"}}}}},
        BodyCase{"alias", true, [](SegmentClient& c) { c.alias("old-anon", "acct-9"); }, "/v1/alias",
                 json{{"previousId", "old-anon"}, {"userId", "acct-9"}}},
        BodyCase{"utf8Texts", true,
                 [](SegmentClient& c) {
                     // Valid multi-byte UTF-8 must arrive unchanged in both the event name and a
                     // property value.
                     c.track("Caf\xC3\xA9", {{"k", "\xE2\x82\xAC"}});
                 },
                 "/v1/track",
                 json{{"event", "Caf\xC3\xA9"},
                      {"anonymousId", "anon-1"},
                      {"properties", {{"k", "\xE2\x82\xAC"}}}}}),
    [](const testing::TestParamInfo<BodyCase>& info) { return info.param.name; });

TEST_F(SegmentClientTest, AnonymousIdBeforeIdentifyAndUserIdAfter)
{
    // The calls follow each other without waiting, so "Before" may still be queued when identify
    // runs. It must carry "anon-1" all the same, which means the id has to be fixed when track is
    // called and not when the message is sent.
    auto client = makeClient();
    client->track("Before", {});
    client->identify("acct-5", {});
    client->track("After", {});
    client->screen("Later");
    // Four requests, because identify is one of its own beside the two tracks and the screen.
    ASSERT_TRUE(server_.waitForRequests(4));
    EXPECT_EQ(json::parse(requestNamed("Before").body).value("anonymousId", ""), "anon-1");
    EXPECT_FALSE(json::parse(requestNamed("Before").body).contains("userId"));
    for (const char* name : {"After", "Later"})
    {
        const json body = json::parse(requestNamed(name).body);
        EXPECT_EQ(body.value("userId", ""), "acct-5") << name;
        EXPECT_FALSE(body.contains("anonymousId")) << name;
    }
}

TEST_F(SegmentClientTest, ContextOnlyOnTheTrackThatAsksForIt)
{
    auto client = makeClient();
    // The last two arguments are the synchronous flag and the context flag; only this call sets
    // the second.
    client->track("App Launched", {}, false, true);
    client->track("Other", {});
    client->screen("Main");
    ASSERT_TRUE(server_.waitForRequests(3));
    EXPECT_TRUE(json::parse(requestNamed("App Launched").body).contains("context"));
    EXPECT_FALSE(json::parse(requestNamed("Other").body).contains("context"));
    EXPECT_FALSE(json::parse(requestNamed("Main").body).contains("context"));
}

struct StatusCase
{
    const char* name;
    int status;
    const char* reason;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class SegmentStatusTest : public SegmentClientTest, public testing::WithParamInterface<StatusCase>
{
};

// Only status 200 counts as success: 201 and 204 are failures here just like 400 and 500. For 400
// the two lines end in "400 Bad Request".
TEST_P(SegmentStatusTest, AnyStatusButOkIsAFailureLine)
{
    const StatusCase& c = GetParam();
    server_.reply("POST", "/v1/track", Reply{c.status, c.reason, "", "", false});
    auto client = makeClient();
    client->track("E", {});
    const std::string text = std::to_string(c.status) + " " + c.reason;
    // This is the later of the two lines, so once it is there the exact comparison below can rely
    // on the first.
    ASSERT_TRUE(lines_.waitFor("Segment request did not succeed. " + text + "\n"));
    client.reset();
    // The queued message's own completion writes its line first.
    EXPECT_EQ(lines_.lines(),
              (std::vector<std::string>{"corvane-segment: failed to send event " + text + "\n",
                                        "Segment request did not succeed. " + text + "\n"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, SegmentStatusTest,
                         testing::Values(StatusCase{"created", 201, "Created"},
                                         StatusCase{"noContent", 204, "No Content"},
                                         StatusCase{"badRequest", 400, "Bad Request"},
                                         StatusCase{"serverError", 500, "Internal Server Error"}),
                         [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST_F(SegmentClientTest, SynchronousTrackAnsweredInTimeCancelsNothing)
{
    auto client = makeClient();
    client->track("App Quit", {}, true);
    // No wait comes before this check: the request must already have been recorded when the
    // synchronous call returns. The second call then shows that the first one left the client
    // usable.
    ASSERT_EQ(server_.requests().size(), 1u);
    client->track("Still Sent", {}, true);
    ASSERT_EQ(server_.requests().size(), 2u);
    EXPECT_TRUE(lines_.lines().empty());
}

TEST_F(SegmentClientTest, SynchronousTrackFailureIsWrittenAndSwallowed)
{
    server_.reply("POST", "/v1/track", Reply{201, "Created", "", "", false});
    auto client = makeClient();
    // A failure must not leave track as an exception, since one would end the test here. It shows
    // in the written lines alone.
    client->track("App Quit", {}, true);
    // Once by the sender, once more by the synchronous call itself.
    ASSERT_TRUE(lines_.waitFor("Segment request did not succeed. 201 Created\n"));
    ASSERT_TRUE(lines_.waitFor("201 Created\n"));
}

TEST_F(SegmentClientTest, SynchronousTrackTimesOutCancelsEverythingAndLaterRequestsFailAtOnce)
{
    // The last member of Reply makes the server hold the request without answering, so that only a
    // timeout can end it.
    server_.reply("POST", "/v1/track", Reply{200, "OK", "", "", true});
    auto client = makeClient(true, std::chrono::milliseconds(20));
    client->track("Held", {});
    // Makes sure the first request is really in flight before the synchronous one starts;
    // otherwise there might be just one request to cancel, and the count of 2 below would not
    // hold.
    ASSERT_TRUE(server_.waitForHeld(1));

    client->track("App Quit", {}, true);
    ASSERT_TRUE(
        lines_.waitFor("Segment: WARNING: timed out sending track, cancelling outstanding operations.\n"));
    // Both requests in flight ended (cancelled) before the call returned.
    const auto afterQuit = lines_.lines();
    // rfind with position 0 tests whether the line starts with the text. One line belongs to
    // "Held" and one to "App Quit".
    EXPECT_EQ(std::count_if(afterQuit.begin(), afterQuit.end(),
                            [](const std::string& l)
                            { return l.rfind("Segment request did not succeed. ", 0) == 0; }),
              2);

    // The server answers normally again, so a failure of "After" can only come from the earlier
    // cancellation, which stays in force for this client.
    server_.reply("POST", "/v1/track", Reply{200, "OK", "", "", false});
    // The held request's own completion wrote the first of these lines.
    client->track("After", {});
    // The second line with this start is the one for "After". Waiting for it makes the check that
    // the server never saw that event meaningful, as the message has been dealt with by then.
    ASSERT_TRUE(lines_.waitForPrefix("corvane-segment: failed to send event ", 2));
    const auto requests = server_.requests();
    EXPECT_TRUE(std::none_of(requests.begin(), requests.end(),
                             [](const RecordedRequest& r)
                             { return json::parse(r.body).value("event", "") == "After"; }));
}

TEST_F(SegmentClientTest, TextThatIsNotUtf8FailsBeforeAnythingIsSent)
{
    auto client = makeClient();
    // The byte C3 opens a two-byte sequence, but 28 cannot continue one, so the text is not valid
    // UTF-8 and no body can be made from it.
    client->track("Bad", {{"k", "\xC3\x28"}}, true);
    // Both lines are written before the synchronous call returns.
    const auto written = lines_.lines();
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].rfind("Segment request did not succeed. ", 0), 0u);
    // The sender's line is the prefix followed by the reason, and the synchronous call then writes
    // the reason alone, so both must report the same one.
    EXPECT_EQ("Segment request did not succeed. " + written[1], written[0]);

    client->track("Good", {});
    ASSERT_TRUE(server_.waitForRequests(1));
    const auto requests = server_.requests();
    // A count of exactly one shows two things: "Bad" never reached the server, and the failure did
    // not stop later messages from being sent.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(json::parse(requests.front().body).value("event", ""), "Good");
}

TEST_F(SegmentClientTest, WithoutWriteKeyNothingIsSentAndTheLogSaysWhyOnce)
{
    // Capturing starts before the client is built, because the reason may be logged as early as
    // its construction.
    const kvex::test::LogCapture log{"%l %v"};
    {
        SegmentClient::Options options;
        options.baseUri = server_.baseUri() + "/v1";
        options.diagnostics = lines_.writer();
        SegmentClient client("", "", "anon", true, std::move(options));
        EXPECT_FALSE(client.isEnabled());
        client.track("E", {});
        // The synchronous form must come back as well, although no request is there to wait for.
        client.track("Quit", {}, true);
        client.screen("S");
        client.alias("a", "b");
        client.identify("acct", {});
    }
    EXPECT_TRUE(server_.requests().empty());
    const std::string text = log.text();
    const std::string reason = "no analytics write key is configured";
    ASSERT_NE(text.find(reason), std::string::npos);
    // The second search starts one character after the first hit and must find nothing: five calls
    // on a disabled client still give a single entry.
    EXPECT_EQ(text.find(reason, text.find(reason) + 1), std::string::npos);
}

TEST_F(SegmentClientTest, RemoteHttpAddressIsNeverUsed)
{
    const kvex::test::LogCapture log{"%l %v"};
    SegmentClient::Options options;
    // The write key is valid here, so the address alone disables the client: plain HTTP to a host
    // that is not the local machine.
    options.baseUri = "http://analytics.example.com/v1";
    SegmentClient client(writeKey, "", "anon", true, std::move(options));
    EXPECT_FALSE(client.isEnabled());
    EXPECT_NE(log.text().find("no usable analytics address"), std::string::npos);
}

TEST_F(SegmentClientTest, IdentifyMakesTheUserIdCurrentAndAccessorsChangeIds)
{
    auto client = makeClient();
    client->setAnonymousId("anon-2");
    EXPECT_EQ(client->anonymousId(), "anon-2");
    client->setUserId("user-3");
    // The switch is turned back right after the first track. "AsUser" must still carry "user-3",
    // so the choice between the ids is made during the call, like the id itself.
    client->setUseAnonymousId(false);
    client->track("AsUser", {});
    client->setUseAnonymousId(true);
    client->track("AsAnonymous", {});
    ASSERT_TRUE(server_.waitForRequests(2));
    EXPECT_EQ(json::parse(requestNamed("AsUser").body).value("userId", ""), "user-3");
    EXPECT_EQ(json::parse(requestNamed("AsAnonymous").body).value("anonymousId", ""), "anon-2");
}

// The worker on its own, with a send function the test controls.
class SegmentWorkerTest : public testing::Test
{
protected:
    using Worker = SegmentClient::Worker;

    // Static, so that the pushing threads further down can call it from a lambda that captures no
    // fixture.
    static std::unique_ptr<SegmentClient::Message> message(const std::string& name)
    {
        auto m = std::make_unique<SegmentClient::Message>();
        m->name = name;
        return m;
    }

    // Runs on the worker's thread, hence the lock around sent_. The message is freed when the
    // function returns, and the order of names in sent_ is the order of sending.
    Worker::SendFunction recorder()
    {
        return [this](std::unique_ptr<SegmentClient::Message> m)
        {
            const std::lock_guard<std::mutex> guard(mutex_);
            sent_.push_back(m->name);
            changed_.notify_all();
        };
    }

    bool waitForSent(size_t count)
    {
        std::unique_lock<std::mutex> guard(mutex_);
        // The condition is checked under the lock before and after each wake-up, so a notification
        // sent before the wait began is not missed. The result is false if the names are not there
        // within 30 seconds.
        return changed_.wait_for(guard, std::chrono::seconds(30), [&] { return sent_.size() >= count; });
    }

    // Guards sent_ for as long as a worker is running.
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> sent_;
};

TEST_F(SegmentWorkerTest, FullQueueDropsFurtherMessagesSilently)
{
    // The promises and the flag are declared before the worker, whose function refers to them, so
    // they are destroyed after it.
    std::promise<void> entered;
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    auto record = recorder();
    bool first = true;
    Worker worker(
        [&, record](std::unique_ptr<SegmentClient::Message> m)
        {
            // Only the worker's thread touches the flag, so it needs no lock. The first message
            // parks that thread until the test releases it, which lets the queue fill up.
            if (first)
            {
                first = false;
                entered.set_value();
                released.wait();
            }
            record(std::move(m));
        });

    worker.push(message("blocking"));
    // Waits until "blocking" has left the queue. If it still took a place, the last numbered
    // message would already be dropped and the expected end of the list would be wrong.
    entered.get_future().wait();
    for (size_t i = 0; i < Worker::queueCapacity; ++i)
    {
        worker.push(message(std::to_string(i)));
    }
    // The push has to return instead of waiting for room: the worker is released only on the next
    // line, so a blocking push would hang the test.
    worker.push(message("dropped"));
    release.set_value();
    // One more than the capacity, because "blocking" was taken out before the queue was filled.
    ASSERT_TRUE(waitForSent(Worker::queueCapacity + 1));

    const std::lock_guard<std::mutex> guard(mutex_);
    ASSERT_EQ(sent_.size(), Worker::queueCapacity + 1);
    EXPECT_EQ(sent_.front(), "blocking");
    // Numbering starts at 0, so the last message that fitted is the capacity minus one.
    EXPECT_EQ(sent_.back(), std::to_string(Worker::queueCapacity - 1));
    EXPECT_EQ(std::find(sent_.begin(), sent_.end(), "dropped"), sent_.end());
}

TEST_F(SegmentWorkerTest, NullMessageIsRefused)
{
    Worker worker(recorder());
    try
    {
        // The exception must come out of push on the calling thread, not later on the worker's.
        worker.push(nullptr);
        FAIL() << "no exception";
    }
    catch (const std::invalid_argument& e)
    {
        EXPECT_STREQ(e.what(), "null items may not be placed in the queue");
    }
}

TEST_F(SegmentWorkerTest, PushesFromManyThreadsAreAllSentInEachThreadsOrder)
{
    constexpr int threads = 4;
    constexpr int perThread = 50;
    {
        Worker worker(recorder());
        std::vector<std::thread> pushers;
        for (int t = 0; t < threads; ++t)
        {
            pushers.emplace_back(
                [&worker, t]
                {
                    for (int i = 0; i < perThread; ++i)
                    {
                        worker.push(message(std::to_string(t) + ":" + std::to_string(i)));
                    }
                });
        }
        for (auto& pusher : pushers)
        {
            // The threads hold a reference to the worker, so they must end before the block
            // destroys it.
            pusher.join();
        }
        ASSERT_TRUE(waitForSent(threads * perThread));
    }
    std::vector<int> next(threads, 0);
    // The worker was destroyed with the block above, so sent_ is read here without the mutex.
    for (const auto& name : sent_)
    {
        const int t = std::stoi(name.substr(0, name.find(':')));
        // Threads may interleave freely, but each one's numbers must rise without gaps. For
        // "2:17", next[2] has to be 17 and becomes 18 afterwards.
        EXPECT_EQ(name, std::to_string(t) + ":" + std::to_string(next[static_cast<size_t>(t)]++));
    }
    // Every counter ends at 50, so none of the 200 messages was lost or sent twice.
    EXPECT_EQ(next, std::vector<int>(threads, perThread));
}

} // namespace
