/*
 * Talks to the backup endpoints of the product API and turns each exchange into a chain of pplx
 * tasks that ends in the caller's callback. A chain authorizes through the account client's
 * session, sends a request with the user id in its path or body, checks the status, and then
 * parses the JSON or expects no content. The stages capture the raw this pointer, so the
 * SevoBackup object has to stay alive until the callback has run. The cancellation source is state
 * that the calls share, guarded by its mutex; the parsers at the end hold no state.
 */
#include "connect-client/connect/SevoBackup.h"

#include "connect-client/connect/Base64.h"
#include "connect-client/connect/ResponseReaders.h"

#include <sstream>
#include <stdexcept>

namespace kvex::connect::sevo
{
namespace http = web::http;

namespace
{
// Asks the account client at each call instead of keeping the id. The text in whenMissing becomes
// the exception's message, so the caller can name the operation that failed.
std::string requireUserId(const AccountClient& client, const char* whenMissing)
{
    const auto info = client.userInfo();
    if (!info)
    {
        throw std::runtime_error(whenMissing);
    }
    return info->username;
}

pplx::task<web::json::value> checkedJson(const http::http_response& response)
{
    // The status is checked before the body is read, so an error answer fails by its status and
    // not as malformed JSON.
    requireStatus(response, http::status_codes::OK);
    return readJsonBody(response);
}

// Remove and save succeed only on 204; the callback hears nullptr or the failure.
void finishWithoutContent(pplx::task<http::http_response> request, SevoBackup::DoneCallback callback)
{
    request
        .then([](const http::http_response& response)
              { requireStatus(response, http::status_codes::NoContent); })
        .then(
            [callback = std::move(callback)](pplx::task<void> done)
            {
                // The last stage takes the task rather than its value, so it also runs after a
                // failure; get() then rethrows what an earlier stage threw, cancellation included.
                try
                {
                    done.get();
                    callback(nullptr);
                }
                catch (...)
                {
                    callback(std::current_exception());
                }
            });
}
} // namespace

SevoBackup::SevoBackup(AccountClient& accountClient)
    : accountClient_(&accountClient)
{
    // The base address is fixed here for the life of the object; a later change of environment or
    // settings needs a new SevoBackup.
    endpoints_.baseUri = sevoApiBaseUri(accountClient.environment(), accountClient.settings());
}

// Throws directly when no address is set, instead of returning a failed task. list and save call
// it inside a continuation, where the throw becomes the task's failure; get and remove call it up
// front and so need their own try block.
pplx::task<AuthorizedClient> SevoBackup::authorized() const
{
    // An empty base would fall back to the login service and hand it the ID token.
    if (endpoints_.baseUri.empty())
    {
        throw std::runtime_error("corvane-connect: no product API address is configured");
    }
    return accountClient_->session().authorizedClientTask(endpoints_.baseUri, true);
}

std::string SevoBackup::backupPath(const std::string& path, std::uint64_t timestamp) const
{
    // With path "/sevo-backup/backup", user id "a/b" and timestamp 42 the result is
    // "/sevo-backup/backup/a%2Fb/42".
    const std::string userId =
        requireUserId(*accountClient_, "Must be authenticated before you can get a backup!");
    // One path segment: "/", "?" and "#" in the id stay inside it.
    return path + "/" + web::uri::encode_data_string(userId) + "/" + std::to_string(timestamp);
}

// For a further page, nextTimestamp is the value that the list callback received with the page
// before.
web::json::value SevoBackup::listRequestBody(const std::string& productFamily,
                                             std::uint64_t nextTimestamp) const
{
    const std::string userId =
        requireUserId(*accountClient_, "Must be authenticated before you can get the list of backups!");
    web::json::value body = web::json::value::object();
    body["user-id"] = web::json::value::string(userId);
    body["product-family"] = web::json::value::string(productFamily);
    body["next-timestamp"] = web::json::value::number(nextTimestamp);
    return body;
}

// The item's timestamp is not sent, so a caller can leave it at 0.
web::json::value SevoBackup::saveRequestBody(const Item& item, const std::string& base64Data) const
{
    const std::string userId =
        requireUserId(*accountClient_, "Must be authenticated before you can save a backup!");
    web::json::value body = web::json::value::object();
    body["user-id"] = web::json::value::string(userId);
    body["title"] = web::json::value::string(item.title);
    body["product-family"] = web::json::value::string(item.productFamily);
    body["data"] = web::json::value::string(base64Data);
    return body;
}

void SevoBackup::list(std::string productFamily, std::uint64_t nextTimestamp, ListCallback callback)
{
    const SevoBackup* self = this;
    // Taken before the work starts, so cancelOutstanding also reaches a call that is still waiting
    // for authorization: its request then carries a cancelled token.
    const auto token = cancellation();
    // The body is built inside a task so that a missing sign-in reaches the callback instead of
    // being thrown at the caller. It runs ahead of authorized(), so a missing user is reported
    // before a missing address.
    pplx::create_task([self, productFamily, nextTimestamp]
                      { return self->listRequestBody(productFamily, nextTimestamp); })
        .then(
            [self, token](const web::json::value& body)
            {
                // The inner lambda copies body because the parameter is gone once this stage
                // returns, while authorization may still be running. Returning the inner task
                // makes the next stage wait for the response.
                return self->authorized().then(
                    [self, body, token](const AuthorizedClient& authorized)
                    {
                        http::client::http_client client(authorized.baseUri, authorized.config);
                        return client.request(http::methods::POST, self->endpoints_.listPath, body, token);
                    });
            })
        .then([](const http::http_response& response) { return checkedJson(response); })
        .then([](const web::json::value& json) { return parseBackupList(json); })
        .then(
            [callback = std::move(callback)](pplx::task<BackupList> done)
            {
                try
                {
                    BackupList page = done.get();
                    callback(nullptr, std::move(page.backups), page.nextTimestamp);
                }
                catch (...)
                {
                    // A failed call hands over an empty page and 0, so the callback has to test
                    // the exception before it takes the list as empty.
                    callback(std::current_exception(), {}, 0);
                }
            });
}

void SevoBackup::get(std::uint64_t timestamp, GetCallback callback)
{
    pplx::task<AuthorizedClient> start;
    try
    {
        // Called outside a task, so an unset address is caught below and reported before this
        // method returns.
        start = authorized();
    }
    catch (const std::exception&)
    {
        callback(std::current_exception(), Item(), nullptr);
        return;
    }
    const SevoBackup* self = this;
    const auto token = cancellation();
    start
        .then(
            [self, timestamp, token](const AuthorizedClient& authorized)
            {
                // The user id is looked up after authorization; a missing user throws here and
                // travels down the chain to the callback.
                const std::string path = self->backupPath(self->endpoints_.getPath, timestamp);
                http::client::http_client client(authorized.baseUri, authorized.config);
                return client.request(http::methods::GET, path, token);
            })
        .then([](const http::http_response& response) { return checkedJson(response); })
        .then([](const web::json::value& json)
              { return std::make_shared<GetBackupResult>(parseGetBackupResult(json)); })
        .then(
            [callback = std::move(callback)](pplx::task<std::shared_ptr<GetBackupResult>> done)
            {
                try
                {
                    // The result travels in a shared_ptr because a task's value must be copyable,
                    // while GetBackupResult owns its stream through a unique_ptr. This stage is
                    // the last user, so the members can be moved out.
                    const auto result = done.get();
                    callback(nullptr, std::move(result->item), std::move(result->data));
                }
                catch (...)
                {
                    callback(std::current_exception(), Item(), nullptr);
                }
            });
}

// Starts like get and builds its path the same way, but sends DELETE and leaves the outcome to
// finishWithoutContent.
void SevoBackup::remove(std::uint64_t timestamp, DoneCallback callback)
{
    pplx::task<AuthorizedClient> start;
    try
    {
        start = authorized();
    }
    catch (const std::exception&)
    {
        callback(std::current_exception());
        return;
    }
    const SevoBackup* self = this;
    const auto token = cancellation();
    auto request = start.then(
        [self, timestamp, token](const AuthorizedClient& authorized)
        {
            const std::string path = self->backupPath(self->endpoints_.removePath, timestamp);
            http::client::http_client client(authorized.baseUri, authorized.config);
            return client.request(http::methods::DEL, path, token);
        });
    finishWithoutContent(std::move(request), std::move(callback));
}

void SevoBackup::save(Item item, std::unique_ptr<std::istream> data, DoneCallback callback)
{
    // A lambda that holds a unique_ptr cannot be copied, which a task's function needs, so
    // ownership moves to a shared_ptr. The stream is read on a task thread, possibly after save
    // has returned.
    const std::shared_ptr<std::istream> stream(std::move(data));
    const SevoBackup* self = this;
    const auto token = cancellation();
    auto request =
        pplx::create_task(
            [stream]
            {
                std::ostringstream text;
                // A null stream is no error: the text stays empty and the backup is sent with an
                // empty "data" string.
                if (stream)
                {
                    base64Encode(*stream, text);
                }
                return text.str();
            })
            .then(
                [self, item](pplx::task<std::string> encoded)
                {
                    // The user id is checked before the encoding's own error is looked at.
                    self->saveRequestBody(item, "");
                    // This stage takes the task so that it runs even when the encoding failed;
                    // get() rethrows that failure here, once the sign-in check above has passed.
                    return self->saveRequestBody(item, encoded.get());
                })
            .then(
                [self, token](const web::json::value& body)
                {
                    return self->authorized().then(
                        [self, body, token](const AuthorizedClient& authorized)
                        {
                            http::client::http_client client(authorized.baseUri, authorized.config);
                            return client.request(http::methods::POST, self->endpoints_.savePath, body,
                                                  token);
                        });
                });
    finishWithoutContent(std::move(request), std::move(callback));
}

// A cancelled source stays cancelled for good, so it is replaced for later calls. Both steps share
// one lock: a token handed out before it is cancelled, and one handed out after it belongs to the
// new source.
void SevoBackup::cancelOutstanding()
{
    const std::lock_guard<std::mutex> lock(cancelMutex_);
    cancelSource_.cancel();
    cancelSource_ = pplx::cancellation_token_source();
}

pplx::cancellation_token SevoBackup::cancellation() const
{
    const std::lock_guard<std::mutex> lock(cancelMutex_);
    return cancelSource_.get_token();
}

SevoBackup::Item parseBackupItem(const web::json::value& value)
{
    SevoBackup::Item item;
    readUnsignedMember(value, "timestamp", item.timestamp);
    readStringMember(value, "product-family", item.productFamily);
    readStringMember(value, "title", item.title);
    return item;
}

SevoBackup::BackupList parseBackupList(const web::json::value& value)
{
    SevoBackup::BackupList list;
    readUnsignedMember(value, "next-timestamp", list.nextTimestamp);
    // A missing "backups" member, or one that is not an array, gives an empty list and no error.
    if (value.is_object() && value.has_field("backups") && value.at("backups").is_array())
    {
        for (const auto& element : value.at("backups").as_array())
        {
            list.backups.push_back(parseBackupItem(element));
        }
    }
    return list;
}

// The payload is mandatory here, unlike the entries of a list: without a string in "data" the
// whole fetch fails, even if the item itself could be read.
SevoBackup::GetBackupResult parseGetBackupResult(const web::json::value& value)
{
    SevoBackup::GetBackupResult result;
    result.item = parseBackupItem(value);
    if (!value.is_object() || !value.has_field("data") || !value.at("data").is_string())
    {
        throw std::runtime_error("No data present on fetched backup!");
    }
    std::istringstream text(value.at("data").as_string());
    auto data = std::make_unique<std::stringstream>();
    base64Decode(text, *data);
    // The position is set to the start so that the receiver reads the decoded bytes from the first
    // one.
    data->seekg(0);
    result.data = std::move(data);
    return result;
}

} // namespace kvex::connect::sevo
