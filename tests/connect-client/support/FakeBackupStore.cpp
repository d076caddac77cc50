/*
 * Keeps backups in memory and serves the save, list, get and delete requests for them on a
 * loopback server. Each handler runs through guarded, which first waits at a gate that a test can
 * hold per operation, then answers with a configured failure or calls the real handler. Saving and
 * listing have fixed paths, while a backup gets its own get and delete paths once it is stored.
 * mutex_ protects the backups, gates, failures and counters, because handlers and tests use them
 * from different threads.
 */
#include "support/FakeBackupStore.h"

#include <cpprest/json.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace kvex::test
{
namespace
{

// Sets just the body; status and content type keep the defaults of Reply.
Reply jsonReply(const web::json::value& value)
{
    Reply reply;
    reply.body = value.serialize();
    return reply;
}

// Describes a backup as the list shows it, without its data. get adds the data itself.
web::json::value itemJson(const FakeBackupStore::Stored& stored)
{
    auto value = web::json::value::object();
    value["title"] = web::json::value::string(stored.title);
    value["product-family"] = web::json::value::string(stored.productFamily);
    value["timestamp"] = web::json::value::number(stored.timestamp);
    return value;
}

} // namespace

FakeBackupStore::FakeBackupStore(LoopbackServer& server, std::size_t pageSize)
    : server_(server)
    , pageSize_(pageSize)
{
    server_.on("POST", "/sevo-backup/save",
               [this](const RecordedRequest& request)
               { return guarded(Operation::save, [&] { return save(request); }); });
    server_.on("POST", "/sevo-backup/list",
               [this](const RecordedRequest& request)
               { return guarded(Operation::list, [&] { return list(request); }); });
}

// closing_ is set first so that the gate admits no further handler. The wait then lasts until the
// admitted ones, counted in inside_, are done with the members.
FakeBackupStore::~FakeBackupStore()
{
    std::unique_lock<std::mutex> lock(mutex_);
    closing_ = true;
    gateChanged_.notify_all();
    gateChanged_.wait(lock, [this] { return inside_ == 0; });
}

// Returns true when the handler may run, in which case the caller must lower inside_ again
// afterwards. Returns false once the store is closing.
bool FakeBackupStore::passGate(Operation operation)
{
    std::unique_lock<std::mutex> lock(mutex_);
    if (closing_)
        return false;
    ++waiting_[operation];
    gateChanged_.notify_all();
    // An operation that was never held gets a false entry here and passes at once.
    gateChanged_.wait(lock, [&] { return closing_ || !held_[operation]; });
    --waiting_[operation];
    // The handler then runs without the lock; counted so the destructor waits for it.
    if (!closing_)
        ++inside_;
    gateChanged_.notify_all();
    return !closing_;
}

Reply FakeBackupStore::guarded(Operation operation, const std::function<Reply()>& handler)
{
    if (!passGate(operation))
        return Reply{503, "Service Unavailable", "", "", false};
    // Failures are looked up after the gate, so one that is set while a request is held still
    // applies to that request.
    std::optional<Reply> failure;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        if (const auto found = failures_.find(operation); found != failures_.end())
            failure = found->second;
    }
    // Runs without the lock, because the handlers lock mutex_ themselves and a std::mutex cannot
    // be locked twice by one thread.
    const Reply reply = failure ? *failure : handler();
    const std::lock_guard<std::mutex> lock(mutex_);
    --inside_;
    gateChanged_.notify_all();
    return reply;
}

// Affects requests that reach the gate from now on; one that has already passed it runs to its
// end.
void FakeBackupStore::hold(Operation operation)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    held_[operation] = true;
}

void FakeBackupStore::release(Operation operation)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    held_[operation] = false;
    // Wakes the waiters of all operations; those whose own gate is still held go back to waiting.
    gateChanged_.notify_all();
}

// The failure stays in force for later requests until answerNormally removes it or another call
// replaces it.
void FakeBackupStore::failWith(Operation operation, int status, std::string reason)
{
    Reply reply;
    reply.status = status;
    reply.reason = std::move(reason);
    reply.contentType.clear();
    const std::lock_guard<std::mutex> lock(mutex_);
    failures_[operation] = reply;
}

void FakeBackupStore::answerNormally(Operation operation)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    failures_.erase(operation);
}

std::size_t FakeBackupStore::heldCount(Operation operation) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto found = waiting_.find(operation);
    // Uses find because operator[] would insert an entry, which a const method cannot do.
    return found == waiting_.end() ? 0 : found->second;
}

// Stores a backup directly, without a save request, and returns its timestamp. Any timestamp set
// by the caller is overwritten.
std::uint64_t FakeBackupStore::put(Stored stored)
{
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // Timestamps come from a counter that goes up by one, so they are unique and can identify
        // a backup in its path.
        stored.timestamp = nextTimestamp_++;
        backups_.push_back(stored);
    }
    // Called after the lock is released, so the server is not entered while mutex_ is held.
    registerBackup(stored);
    return stored.timestamp;
}

void FakeBackupStore::registerBackup(const Stored& stored)
{
    // The user id is percent-encoded to match what the client requests: acct/42?# with timestamp
    // 17 gives /sevo-backup/backup/acct%2F42%3F%23/17.
    const auto path = "/sevo-backup/backup/" + web::uri::encode_data_string(stored.userId) + "/" +
                      std::to_string(stored.timestamp);
    // Copied because the handlers outlive the stored reference. They look the backup up by this
    // value on each request, so a removed one answers 404 although its path stays registered.
    const auto timestamp = stored.timestamp;
    server_.on("GET", path,
               [this, timestamp](const RecordedRequest&)
               { return guarded(Operation::get, [&] { return get(timestamp); }); });
    server_.on("DELETE", path,
               [this, timestamp](const RecordedRequest&)
               { return guarded(Operation::remove, [&] { return remove(timestamp); }); });
}

std::vector<FakeBackupStore::Stored> FakeBackupStore::backups() const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    return backups_;
}

Reply FakeBackupStore::save(const RecordedRequest& request)
{
    const auto body = web::json::value::parse(request.body);
    // The data is kept as the base64 text it arrived in, so get can return it unchanged.
    Stored stored{body.at("user-id").as_string(), body.at("title").as_string(),
                  body.at("product-family").as_string(), 0, body.at("data").as_string()};
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        stored.timestamp = nextTimestamp_++;
        backups_.push_back(stored);
    }
    // Registered before the reply is returned, so the new backup can be fetched as soon as the
    // client has its answer.
    registerBackup(stored);
    Reply reply;
    reply.status = 204;
    reply.contentType.clear();
    return reply;
}

Reply FakeBackupStore::list(const RecordedRequest& request) const
{
    const auto body = web::json::value::parse(request.body);
    const auto family = body.at("product-family").as_string();
    const auto cursor = body.at("next-timestamp").as_number().to_uint64();
    std::vector<Stored> matching;
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        // A cursor of 0 starts from the newest backup; otherwise the backup at the cursor itself
        // is included.
        for (const auto& stored : backups_)
            if (stored.productFamily == family && stored.userId == body.at("user-id").as_string() &&
                (cursor == 0 || stored.timestamp <= cursor))
                matching.push_back(stored);
    }
    std::sort(matching.begin(), matching.end(),
              [](const Stored& a, const Stored& b) { return a.timestamp > b.timestamp; });
    auto page = web::json::value::array();
    std::size_t index = 0;
    for (; index < matching.size() && index < pageSize_; ++index)
        page[index] = itemJson(matching[index]);
    auto answer = web::json::value::object();
    answer["backups"] = page;
    // The cursor is the first timestamp left off the page, or 0 at the end. With timestamps 5, 4,
    // 3 and a page size of 2, the first page holds 5 and 4 and gives 3; asking with 3 returns that
    // last one and gives 0.
    answer["next-timestamp"] =
        web::json::value::number(index < matching.size() ? matching[index].timestamp : 0);
    return jsonReply(answer);
}

Reply FakeBackupStore::get(std::uint64_t timestamp) const
{
    const std::lock_guard<std::mutex> lock(mutex_);
    for (const auto& stored : backups_)
    {
        if (stored.timestamp == timestamp)
        {
            auto value = itemJson(stored);
            value["data"] = web::json::value::string(stored.data);
            return jsonReply(value);
        }
    }
    Reply missing;
    missing.status = 404;
    return missing;
}

Reply FakeBackupStore::remove(std::uint64_t timestamp)
{
    const std::lock_guard<std::mutex> lock(mutex_);
    const auto before = backups_.size();
    backups_.erase(std::remove_if(backups_.begin(), backups_.end(),
                                  [timestamp](const Stored& stored)
                                  { return stored.timestamp == timestamp; }),
                   backups_.end());
    Reply reply;
    // An unchanged size means that no backup had this timestamp, so a second delete of the same
    // one answers 404.
    reply.status = before == backups_.size() ? 404 : 204;
    reply.contentType.clear();
    return reply;
}

} // namespace kvex::test
