/*
 * Runs SevoBackup against a loopback account service and checks both the HTTP requests it sends
 * and what its callbacks deliver. The fixture's list, get, remove and save turn the callback
 * interface into plain return values by blocking on a promise, so a test reads as a sequence of
 * calls. Most tests sign in, register an answer for a method and path, call the wrapper, then
 * inspect the requests the server recorded. An empty error string means success throughout.
 * Parameterized tests cover how answers and status codes are judged; the last ones cover missing
 * sign-in, cancellation and missing configuration.
 */
#include "connect-client/connect/SevoBackup.h"

#include "support/FakeAccountService.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <future>
#include <sstream>

namespace
{
using kvex::connect::AccountClient;
using kvex::connect::sevo::SevoBackup;
using kvex::test::FakeAccountService;
using kvex::test::Reply;

struct ListOutcome
{
    std::string error;
    std::vector<SevoBackup::Item> items;
    std::uint64_t next = 0;
};

// Holds what the get callback delivered. hasData is kept apart from data because a backup with an
// empty payload still delivers a stream, while a failure delivers a null one.
struct GetOutcome
{
    std::string error;
    SevoBackup::Item item;
    bool hasData = false;
    std::string data;
    // True when the callback ran on the calling thread. That thread blocks in wait() after the
    // call, so a match means the callback ran inside get() itself.
    bool calledBeforeReturn = false;
};

class SevoBackupTest : public testing::Test
{
protected:
    SevoBackupTest()
        : client_(FakeAccountService::environment, FakeAccountService::redirectUri, service_.settings())
    {
    }

    void signIn() { service_.signIn(client_); }

    void answer(const std::string& method, const std::string& path, Reply reply)
    {
        service_.server().reply(method, path, std::move(reply));
    }

    // The requests of the backup service only, after the sign-in.
    std::vector<kvex::test::RecordedRequest> backupRequests()
    {
        std::vector<kvex::test::RecordedRequest> result;
        for (const auto& r : service_.server().requests())
        {
            // rfind with position 0 can match only at the start, so this is a prefix test. It
            // drops the sign-in traffic, which goes to the same server under paths such as
            // /oauth2/token.
            if (r.path.rfind("/sevo-backup/", 0) == 0)
            {
                result.push_back(r);
            }
        }
        return result;
    }

    ListOutcome list(std::uint64_t cursor)
    {
        std::promise<ListOutcome> done;
        backup_.list("kestrin-qz", cursor,
                     [&](std::exception_ptr e, std::vector<SevoBackup::Item> items, std::uint64_t n) {
                         done.set_value(ListOutcome{kvex::test::describe(e), std::move(items), n});
                     });
        return wait(done);
    }

    GetOutcome get(std::uint64_t timestamp)
    {
        std::promise<GetOutcome> done;
        const auto caller = std::this_thread::get_id();
        backup_.get(timestamp,
                    [&](std::exception_ptr e, SevoBackup::Item item, std::unique_ptr<std::istream> data)
                    {
                        // Whether a stream came is recorded here, before it is read, because the
                        // text alone cannot tell an empty stream from none.
                        GetOutcome outcome{kvex::test::describe(e), std::move(item), data != nullptr, "",
                                           std::this_thread::get_id() == caller};
                        if (data)
                        {
                            std::ostringstream text;
                            // Inserting an empty buffer sets failbit on text, but str() still
                            // returns an empty string, so an empty payload needs no special case.
                            text << data->rdbuf();
                            outcome.data = text.str();
                        }
                        done.set_value(std::move(outcome));
                    });
        return wait(done);
    }

    // When early is given, it receives whether the callback ran inside the call. It is left
    // untouched if no callback arrives in time.
    std::string remove(std::uint64_t timestamp, bool* early = nullptr)
    {
        return FakeAccountService::awaitError([&](auto callback) { backup_.remove(timestamp, callback); },
                                              early);
    }

    std::string save(const std::string& title, const std::string& bytes, bool* early = nullptr)
    {
        // The timestamp 99 is a marker: the body expected in the save test has no timestamp
        // member, so it shows that this value is not sent.
        SevoBackup::Item item{title, "dovra-qz", 99};
        return FakeAccountService::awaitError(
            [&](auto callback) { backup_.save(item, std::make_unique<std::istringstream>(bytes), callback); },
            early);
    }

    // Blocks until the promise is set, for at most 30 seconds. It also works when the callback has
    // already run, since the promise keeps the value until the future asks for it. Call it once
    // per promise, because a second get_future throws.
    template <typename T>
    static T wait(std::promise<T>& done)
    {
        auto future = done.get_future();
        if (future.wait_for(std::chrono::seconds(30)) != std::future_status::ready)
        {
            ADD_FAILURE() << "no callback";
            // A default outcome has an empty error and so looks like success; the failure recorded
            // above is what makes the test fail.
            return T{};
        }
        return future.get();
    }

    // The declaration order matters: client_ is built from the settings of service_, and backup_
    // from client_. Destruction runs the other way, so the server outlives both of its users.
    FakeAccountService service_;
    AccountClient client_;
    SevoBackup backup_{client_};
};

TEST_F(SevoBackupTest, ListPagesWithTheCursorAndTheIdToken)
{
    signIn();
    service_.server().on(
        "POST", "/sevo-backup/list",
        [](const kvex::test::RecordedRequest& request)
        {
            // The handler picks the page by the cursor in the body: 0 gets the first page, any
            // other value the last one.
            if (request.body.find("\"next-timestamp\":0,") != std::string::npos)
            {
                // The second entry has a fractional timestamp and an unknown member. 1700000100.9
                // must be read as 1700000100, and "extra" must be ignored.
                return Reply{
                    200, "OK", "application/json",
                    R"({"backups":[{"title":"One","product-family":"kestrin-qz","timestamp":1700000000},)"
                    R"({"title":"Two","product-family":"kestrin-qz","timestamp":1700000100.9,"extra":1}],)"
                    R"("next-timestamp":1700000100})",
                    false};
            }
            // This page leaves out next-timestamp, which must come back as cursor 0, meaning there
            // is nothing more to fetch.
            return Reply{200, "OK", "application/json", R"({"backups":[{"title":"Three","timestamp":5}]})",
                         false};
        });

    const auto first = list(0);
    ASSERT_EQ(first.error, "");
    ASSERT_EQ(first.items.size(), 2u);
    EXPECT_EQ(first.items[0].title, "One");
    EXPECT_EQ(first.items[0].productFamily, "kestrin-qz");
    EXPECT_EQ(first.items[0].timestamp, 1700000000u);
    EXPECT_EQ(first.items[1].timestamp, 1700000100u);
    EXPECT_EQ(first.next, 1700000100u);

    // Passing the returned cursor back unchanged is how a caller pages on; the second recorded
    // body must contain 1700000100.
    const auto second = list(first.next);
    ASSERT_EQ(second.error, "");
    ASSERT_EQ(second.items.size(), 1u);
    EXPECT_EQ(second.items[0].title, "Three");
    EXPECT_EQ(second.next, 0u);

    const auto sent = backupRequests();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "POST");
    // In a JSON body the user id appears as it is, with its slash, question mark and hash. In the
    // get and remove paths the same id must be percent-encoded.
    EXPECT_EQ(sent[0].body, R"({"next-timestamp":0,"product-family":"kestrin-qz","user-id":"acct/42?#"})");
    EXPECT_EQ(sent[1].body,
              R"({"next-timestamp":1700000100,"product-family":"kestrin-qz","user-id":"acct/42?#"})");
    // ID1 is the id_token of the fake sign-in. The access token is AT1, so this check tells the
    // two apart.
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer ID1");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
}

// One answer to the list request, with the error text and the number of items it must lead to.
struct ListAnswerCase
{
    const char* name;
    Reply reply;
    std::string error;
    size_t items;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name in failure
// messages instead of dumping the bytes of the struct.
void PrintTo(const ListAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

// WithParamInterface adds just the parameter. TestWithParam would bring in a second testing::Test
// base beside the one from SevoBackupTest.
class ListAnswerTest : public SevoBackupTest, public testing::WithParamInterface<ListAnswerCase>
{
};

TEST_P(ListAnswerTest, ReadsTolerantlyButOnlyStatus200)
{
    signIn();
    answer("POST", "/sevo-backup/list", GetParam().reply);
    const auto outcome = list(0);
    EXPECT_EQ(outcome.error, GetParam().error);
    EXPECT_EQ(outcome.items.size(), GetParam().items);
    // Of the cases below, elementNotAnObject alone yields an item: the array element 7 becomes an
    // entry with an empty title and timestamp 0 rather than an error.
    if (!outcome.items.empty())
    {
        EXPECT_EQ(outcome.items[0].title, "");
        EXPECT_EQ(outcome.items[0].timestamp, 0u);
    }
    EXPECT_EQ(outcome.next, 0u);
}

// With status 200, an empty body, a wrongly typed "backups" and a textual next-timestamp of "9"
// are all read as defaults. Any other status is an error, even 201 with valid JSON, and so is a
// 200 whose content type is not JSON. The lambda turns the case name into the test suffix, so
// names must be unique and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ListAnswerTest,
    testing::Values(
        ListAnswerCase{"emptyObject", Reply{200, "OK", "application/json", "{}", false}, "", 0},
        ListAnswerCase{"emptyBody", Reply{200, "OK", "", "", false}, "", 0},
        ListAnswerCase{"backupsNotAnArray",
                       Reply{200, "OK", "application/json", R"({"backups":{"title":"x"}})", false}, "", 0},
        ListAnswerCase{"elementNotAnObject",
                       Reply{200, "OK", "application/json", R"({"backups":[7],"next-timestamp":"9"})", false},
                       "", 1},
        ListAnswerCase{"noContent", Reply{204, "No Content", "", "", false},
                       "Request did not succeed. 204 No Content", 0},
        ListAnswerCase{"created", Reply{201, "Created", "application/json", "{}", false},
                       "Request did not succeed. 201 Created", 0},
        ListAnswerCase{"notJson", Reply{200, "OK", "text/html", "<p>", false},
                       "Incorrect Content-Type: must be textual to extract_string, JSON to extract_json.",
                       0}),
    [](const testing::TestParamInfo<ListAnswerCase>& info) { return info.param.name; });

TEST_F(SevoBackupTest, GetAddressesTheEncodedUserIdAndDecodesTheData)
{
    signIn();
    // The id acct/42?# becomes acct%2F42%3F%23. Left raw, its slash would split the path, the
    // question mark would start a query and the hash a fragment.
    answer("GET", "/sevo-backup/backup/acct%2F42%3F%23/1700000000",
           Reply{200, "OK", "application/json",
                 R"({"title":"Live","product-family":"dovra-qz","timestamp":1700000000,"data":"AAEC/w=="})",
                 false});
    const auto outcome = get(1700000000);
    ASSERT_EQ(outcome.error, "");
    EXPECT_EQ(outcome.item.title, "Live");
    EXPECT_EQ(outcome.item.productFamily, "dovra-qz");
    EXPECT_EQ(outcome.item.timestamp, 1700000000u);
    ASSERT_TRUE(outcome.hasData);
    // AAEC decodes to 00 01 02 and /w== to the single byte ff. The length is given because the
    // literal begins with a NUL, which would otherwise end the string at once.
    EXPECT_EQ(outcome.data, std::string("\x00\x01\x02\xff", 4));
    const auto sent = backupRequests();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].method, "GET");
    EXPECT_EQ(sent[0].target, "/sevo-backup/backup/acct%2F42%3F%23/1700000000");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer ID1");
}

struct GetAnswerCase
{
    const char* name;
    Reply reply;
    std::string error;
};

void PrintTo(const GetAnswerCase& c, std::ostream* os)
{
    *os << c.name;
}

class GetAnswerTest : public SevoBackupTest, public testing::WithParamInterface<GetAnswerCase>
{
};

// Checks that a stream is delivered exactly when there is no error.
TEST_P(GetAnswerTest, FailsUnlessTheAnswerCarriesData)
{
    signIn();
    answer("GET", "/sevo-backup/backup/acct%2F42%3F%23/0", GetParam().reply);
    const auto outcome = get(0);
    EXPECT_EQ(outcome.error, GetParam().error);
    EXPECT_EQ(outcome.hasData, GetParam().error.empty());
    // On failure the item must stay empty too. The dataMissing case sends the title "T", which
    // must not reach the callback.
    if (!GetParam().error.empty())
    {
        EXPECT_EQ(outcome.item.title, "");
    }
}

// An empty "data" text is a valid backup of zero bytes, whereas a missing or non-text "data" is an
// error. In dataNotBase64 the \n sits in a raw string, so it is a JSON escape: the parsed value
// contains a line break, which is not a base64 character.
INSTANTIATE_TEST_SUITE_P(
    Cases, GetAnswerTest,
    testing::Values(
        GetAnswerCase{"emptyData", Reply{200, "OK", "application/json", R"({"data":""})", false}, ""},
        GetAnswerCase{"dataMissing",
                      Reply{200, "OK", "application/json",
                            R"({"title":"T","product-family":"x","timestamp":1})", false},
                      "No data present on fetched backup!"},
        GetAnswerCase{"dataNotText", Reply{200, "OK", "application/json", R"({"data":5})", false},
                      "No data present on fetched backup!"},
        GetAnswerCase{"emptyBody", Reply{200, "OK", "", "", false}, "No data present on fetched backup!"},
        GetAnswerCase{"dataNotBase64", Reply{200, "OK", "application/json", R"({"data":"AA\nAA"})", false},
                      "attempt to decode a value not in base64 char set"},
        GetAnswerCase{"notFound", Reply{404, "Not Found", "", "", false},
                      "Request did not succeed. 404 Not Found"},
        GetAnswerCase{"noContent", Reply{204, "No Content", "", "", false},
                      "Request did not succeed. 204 No Content"}),
    [](const testing::TestParamInfo<GetAnswerCase>& info) { return info.param.name; });

// One status line, used for both remove and save. The expected error repeats the code and the
// reason, as in "Request did not succeed. 404 Not Found".
struct StatusCase
{
    const char* name;
    int status;
    const char* reason;
    std::string error;
};

void PrintTo(const StatusCase& c, std::ostream* os)
{
    *os << c.name;
}

class RemoveAndSaveStatusTest : public SevoBackupTest, public testing::WithParamInterface<StatusCase>
{
};

// Success for these two calls is 204 alone; even 200 counts as failure.
TEST_P(RemoveAndSaveStatusTest, OnlyNoContentSucceeds)
{
    signIn();
    const Reply reply{GetParam().status, GetParam().reason, "", "", false};
    answer("DELETE", "/sevo-backup/backup/acct%2F42%3F%23/17", reply);
    answer("POST", "/sevo-backup/save", reply);
    EXPECT_EQ(remove(17), GetParam().error);
    EXPECT_EQ(save("T", "x"), GetParam().error);
    const auto sent = backupRequests();
    // Two requests for two calls also shows that a failed status is not tried again.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].method, "DELETE");
    EXPECT_EQ(sent[0].target, "/sevo-backup/backup/acct%2F42%3F%23/17");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer ID1");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RemoveAndSaveStatusTest,
    testing::Values(StatusCase{"noContent", 204, "No Content", ""},
                    StatusCase{"ok", 200, "OK", "Request did not succeed. 200 OK"},
                    StatusCase{"created", 201, "Created", "Request did not succeed. 201 Created"},
                    StatusCase{"notFound", 404, "Not Found", "Request did not succeed. 404 Not Found"}),
    [](const testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

TEST_F(SevoBackupTest, SaveSendsTheBytesAsBase64WithTheMembersInKeyOrder)
{
    signIn();
    answer("POST", "/sevo-backup/save", Reply{204, "No Content", "", "", false});
    // The literal is split after \xff because a hex escape takes in all hex digits that follow, so
    // "ab" would become part of it. The explicit length 4 keeps the leading NUL.
    EXPECT_EQ(save("My \"set\"/\xC3\xA9", std::string("\x00\xff"
                                                      "ab",
                                                      4)),
              "");
    const auto sent = backupRequests();
    ASSERT_EQ(sent.size(), 1u);
    // The bytes 00 ff 61 62 encode to AP9h for the first three and Yg== for the last. Members
    // stand in alphabetical order, quotes are escaped, and the slash and the two UTF-8 bytes pass
    // through unchanged.
    EXPECT_EQ(sent[0].body,
              "{\"data\":\"AP9hYg==\",\"product-family\":\"dovra-qz\",\"title\":\"My \\\"set\\\"/\xC3\xA9\","
              "\"user-id\":\"acct/42?#\"}");
    EXPECT_EQ(sent[0].header("Content-Type"), "application/json");
    EXPECT_EQ(sent[0].header("Authorization"), "Bearer ID1");
}

// Without a session, get and remove report the error on the calling thread before they return,
// while save reports it from another thread. The texts differ as well, so callers must not rely on
// one message or one timing.
TEST_F(SevoBackupTest, WithoutSignInGetAndRemoveFailAtOnceAndListAndSaveLaterWithTheirOwnTexts)
{
    const auto fetched = get(5);
    EXPECT_EQ(fetched.error,
              "corvane-connect: AuthState: must be authenticated before you can create a client!");
    EXPECT_TRUE(fetched.calledBeforeReturn);
    bool early = false;
    EXPECT_EQ(remove(5, &early),
              "corvane-connect: AuthState: must be authenticated before you can create a client!");
    EXPECT_TRUE(early);
    EXPECT_EQ(list(0).error, "Must be authenticated before you can get the list of backups!");
    // early is still true from the remove call above, so the check below depends on save
    // overwriting it with false.
    EXPECT_EQ(save("T", "x", &early), "Must be authenticated before you can save a backup!");
    EXPECT_FALSE(early);
    // Looks at all requests rather than just the backup ones, since nothing at all may be sent
    // without a sign-in.
    EXPECT_TRUE(service_.server().requests().empty());
}

TEST_F(SevoBackupTest, CancellingEndsStalledRequestsAtOnceAndLaterOnesStillRun)
{
    signIn();
    // The last field of the reply makes the server hold the request instead of answering it.
    answer("POST", "/sevo-backup/save", Reply{204, "No Content", "", "", true});
    answer("POST", "/sevo-backup/list", Reply{200, "OK", "application/json", "{}", true});
    std::promise<std::string> saved;
    std::promise<ListOutcome> listed;
    backup_.save(SevoBackup::Item{"stalled", "dovra-qz", 0}, std::make_unique<std::istringstream>("bytes"),
                 [&](std::exception_ptr e) { saved.set_value(kvex::test::describe(e)); });
    backup_.list("kestrin-qz", 0,
                 [&](std::exception_ptr e, std::vector<SevoBackup::Item> items, std::uint64_t n) {
                     listed.set_value(ListOutcome{kvex::test::describe(e), std::move(items), n});
                 });
    // Both requests must have reached the server before the cancel; otherwise it could run while
    // there is nothing outstanding to end.
    ASSERT_TRUE(service_.server().waitForHeld(2));

    backup_.cancelOutstanding();
    // Both end while the server still holds them: cancelled, not timed out.
    for (const std::string& error : {wait(saved), wait(listed).error})
    {
        // The exact wording of a cancellation error is not fixed here, so just the word "cancel"
        // is looked for, in any letter case. The unsigned char parameter matters because tolower
        // is undefined for negative values.
        std::string lowered = error;
        std::transform(lowered.begin(), lowered.end(), lowered.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        EXPECT_NE(lowered.find("cancel"), std::string::npos) << error;
    }

    // Replaces the held answer, so that this save shows the object is still usable after a cancel.
    answer("POST", "/sevo-backup/save", Reply{204, "No Content", "", "", false});
    EXPECT_EQ(save("after", "bytes"), "");
    // The held requests are let go after the checks, so no answer from the server can have ended
    // them earlier.
    service_.server().releaseHeld(Reply{204, "No Content", "", "", false});
}

// Does not use the fixture, because the settings must be changed before the client is built from
// them.
TEST(SevoBackupSetupTest, UnconfiguredProductApiSendsNothing)
{
    FakeAccountService service;
    kvex::connect::ServiceSettings settings = service.settings();
    // Only the product address is cleared. The login and account addresses stay, so the sign-in
    // below still works.
    settings.environment(FakeAccountService::environment).productApiBase.clear();
    AccountClient client(FakeAccountService::environment, FakeAccountService::redirectUri, settings);
    service.signIn(client);
    SevoBackup backup(client);
    bool early = false;
    EXPECT_EQ(FakeAccountService::awaitError([&](auto callback) { backup.remove(1, callback); }, &early),
              "corvane-connect: no product API address is configured");
    EXPECT_TRUE(early);
    // The sign-in has left requests of its own, so the check goes by path instead of expecting an
    // empty list.
    for (const auto& request : service.server().requests())
    {
        EXPECT_EQ(request.path.rfind("/sevo-backup/", 0), std::string::npos);
    }
}

} // namespace
