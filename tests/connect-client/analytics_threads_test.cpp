/*
 * Runs the analytics client against a loopback HTTP server and checks both the JSON bodies that
 * arrive and the ids left in the id store. The tests seed the store first, then build a client
 * from it, because the seeded ids decide which requests a sign-in sends. The anonymous id lives in
 * the store and in the client at once, so a sign-in has to move both. Requests arrive
 * asynchronously, hence the wait for a request count before any body is read.
 */
#include "connect-client/analytics/Analytics.h"

#include "support/LineCollector.h"
#include "support/LoopbackServer.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include <filesystem>

namespace
{
namespace analytics = kvex::sevo::ui::analytics;
using kvex::connect::IdStore;
using kvex::connect::SegmentClient;
using kvex::connect::ServiceSettings;
using kvex::test::LoopbackServer;
using kvex::test::Reply;
using nlohmann::json;

// Version 4 in lower-case 8-4-4-4-12 form.
bool isUuidText(const std::string& text)
{
    // The length test comes first so that indexes 14 and 19 exist. In
    // "5f0c2b9e-1d2a-4c3b-8e4f-..." index 14 is the version digit '4' and index 19 the variant
    // digit '8'.
    if (text.size() != 36 || text[14] != '4' || std::string("89ab").find(text[19]) == std::string::npos)
    {
        return false;
    }
    for (size_t i = 0; i < text.size(); ++i)
    {
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? text[i] != '-' : std::string("0123456789abcdef").find(text[i]) == std::string::npos)
        {
            return false;
        }
    }
    return true;
}

class AccountIdTest : public testing::Test
{
protected:
    // The process id and test name keep parallel runs and neighbouring tests out of each other's
    // folders.
    AccountIdTest()
        : directory_(std::filesystem::temp_directory_path() /
                     ("analytics-" + std::to_string(::getpid()) + "-" +
                      testing::UnitTest::GetInstance()->current_test_info()->name()))
        , store_(directory_)
    {
        std::filesystem::remove_all(directory_);
        for (const char* path : {"/v1/track", "/v1/screen", "/v1/identify", "/v1/alias"})
        {
            server_.reply("POST", path, Reply{200, "OK", "", "", false});
        }
        // The base URI already ends in "/v1", so the paths registered above and the keys of
        // bodies() carry that prefix too.
        settings_.setAnalyticsBaseUri(server_.baseUri() + "/v1");
        settings_.environment(ServiceSettings::productionEnvironment).analyticsWriteKey = "prod-key";
    }
    ~AccountIdTest() override { std::filesystem::remove_all(directory_); }

    std::unique_ptr<SegmentClient> makeClient()
    {
        SegmentClient::Options options;
        options.diagnostics = lines_.writer();
        return analytics::makeClient(settings_, store_, std::move(options));
    }

    // Bodies by path; the requests run concurrently, so their arrival order is not fixed.
    std::multimap<std::string, json> bodies() const
    {
        // A multimap, since two requests may share a path: two sign-ins in a row give two
        // "/v1/alias" entries, and a plain map would drop one.
        std::multimap<std::string, json> result;
        for (const auto& request : server_.requests())
        {
            result.emplace(request.path, json::parse(request.body));
        }
        return result;
    }

    // Must stay ahead of store_, which is constructed from it; members are initialised in
    // declaration order.
    std::filesystem::path directory_;
    IdStore store_;
    LoopbackServer server_;
    kvex::test::LineCollector lines_;
    ServiceSettings settings_;
};

// Stored anonymous ids are UUIDs; anything else is replaced when read.
const std::string storedAnon = "5f0c2b9e-1d2a-4c3b-8e4f-a0b1c2d3e4f5";
const std::string anon0 = "00000000-aaaa-4bbb-8ccc-000000000000";
const std::string anon5 = "55555555-aaaa-4bbb-8ccc-555555555555";

TEST_F(AccountIdTest, AnalyticsIdIsMadeOnceAndKept)
{
    const std::string first = analytics::analyticsId(store_);
    EXPECT_TRUE(isUuidText(first)) << first;
    EXPECT_EQ(store_.get(analytics::analyticsIdName), first);
    // The second call has to return the stored id rather than generate another.
    EXPECT_EQ(analytics::analyticsId(store_), first);
}

TEST_F(AccountIdTest, ClientUsesTheProductionKeyAndTheStoredAnonymousIdAndSendsNothingByItself)
{
    store_.set(analytics::analyticsIdName, storedAnon);
    auto client = makeClient();
    EXPECT_TRUE(client->isEnabled());
    EXPECT_EQ(client->anonymousId(), storedAnon);
    client->track("Probe", {});
    ASSERT_TRUE(server_.waitForRequests(1));
    const auto requests = server_.requests();
    // Exactly one request, the track call above, shows that building the client sent none before
    // it.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests.front().header("Authorization"), "Basic prod-key");
    EXPECT_EQ(json::parse(requests.front().body).value("anonymousId", ""), storedAnon);
}

TEST_F(AccountIdTest, FirstSignInIdentifiesAliasesAndStartsAFreshAnonymousId)
{
    store_.set(analytics::analyticsIdName, anon0);
    auto client = makeClient();
    // No account id is stored yet, which makes this a first sign-in: one identify and one alias,
    // two requests in all.
    analytics::setAccountId(*client, store_, "acct-1");
    ASSERT_TRUE(server_.waitForRequests(2));

    const auto sent = bodies();
    ASSERT_EQ(sent.size(), 2u);
    // The empty traits must be json::object(), as a default json value is null and would not
    // compare equal to {}.
    EXPECT_EQ(sent.find("/v1/identify")->second, (json{{"userId", "acct-1"}, {"traits", json::object()}}));
    // previousId is the id from before the sign-in, so the alias must be built before the fresh id
    // replaces it.
    EXPECT_EQ(sent.find("/v1/alias")->second, (json{{"previousId", anon0}, {"userId", "acct-1"}}));

    EXPECT_EQ(store_.get(analytics::accountIdName), "acct-1");
    const auto fresh = store_.get(analytics::analyticsIdName);
    ASSERT_TRUE(fresh);
    EXPECT_NE(*fresh, anon0);
    EXPECT_TRUE(isUuidText(*fresh));
    EXPECT_EQ(client->anonymousId(), *fresh);

    client->track("Signed In Track", {});
    // The count is cumulative: identify, alias and then this track.
    ASSERT_TRUE(server_.waitForRequests(3));
    const json track = bodies().find("/v1/track")->second;
    EXPECT_EQ(track.value("userId", ""), "acct-1");
    EXPECT_FALSE(track.contains("anonymousId"));
}

TEST_F(AccountIdTest, LaterSignInsOnlyAliasAndKeepTheFirstAccountId)
{
    // A stored account id turns the calls below into later sign-ins, which send no identify.
    store_.set(analytics::accountIdName, "acct-1");
    store_.set(analytics::analyticsIdName, anon5);
    auto client = makeClient();
    analytics::setAccountId(*client, store_, "acct-2");
    ASSERT_TRUE(server_.waitForRequests(1));
    // Read between the two calls, because each sign-in replaces the anonymous id and the second
    // alias must name this one as its previousId.
    const std::string second = client->anonymousId();
    analytics::setAccountId(*client, store_, "acct-2");
    ASSERT_TRUE(server_.waitForRequests(2));

    std::vector<json> aliases;
    for (const auto& [path, body] : bodies())
    {
        EXPECT_EQ(path, "/v1/alias");
        aliases.push_back(body);
    }
    const json first{{"previousId", anon5}, {"userId", "acct-2"}};
    const json again{{"previousId", second}, {"userId", "acct-2"}};
    EXPECT_TRUE((aliases == std::vector<json>{first, again}) || (aliases == std::vector<json>{again, first}));
    EXPECT_EQ(store_.get(analytics::accountIdName), "acct-1");
    EXPECT_NE(store_.get(analytics::analyticsIdName), second);
}

} // namespace
