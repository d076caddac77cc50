#pragma once

#include "connect-client/connect/AccountClient.h"

#include <cpprest/json.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace kvex::connect::sevo
{

// The product API's backup service for the signed-in user: list (paged), get, remove, save.
// Every operation calls its callback exactly once, on a task thread (or at once, on the caller's
// thread, when get or remove cannot start). The account client must outlive the operations.
class SevoBackup
{
public:
    struct Item
    {
        std::string title;
        std::string productFamily;
        std::uint64_t timestamp = 0;
    };

    struct Endpoints
    {
        std::string baseUri;
        std::string getPath = "/sevo-backup/backup";
        std::string removePath = "/sevo-backup/backup";
        std::string listPath = "/sevo-backup/list";
        std::string savePath = "/sevo-backup/save";
    };

    struct BackupList
    {
        std::uint64_t nextTimestamp = 0;
        std::vector<Item> backups;
    };

    struct GetBackupResult
    {
        Item item;
        std::unique_ptr<std::istream> data;
    };

    using ListCallback =
        std::function<void(std::exception_ptr, std::vector<Item>, std::uint64_t nextTimestamp)>;
    using GetCallback = std::function<void(std::exception_ptr, Item, std::unique_ptr<std::istream>)>;
    using DoneCallback = std::function<void(std::exception_ptr)>;

    explicit SevoBackup(AccountClient& accountClient);

    void list(std::string productFamily, std::uint64_t nextTimestamp, ListCallback callback);
    void get(std::uint64_t timestamp, GetCallback callback);
    void remove(std::uint64_t timestamp, DoneCallback callback);
    void save(Item item, std::unique_ptr<std::istream> data, DoneCallback callback);

    // Ends every request still running: each calls back at once, failed as cancelled. Later
    // operations run as usual. Any thread.
    void cancelOutstanding();

    const Endpoints& endpoints() const { return endpoints_; }

    web::json::value listRequestBody(const std::string& productFamily, std::uint64_t nextTimestamp) const;
    web::json::value saveRequestBody(const Item& item, const std::string& base64Data) const;

private:
    std::string backupPath(const std::string& path, std::uint64_t timestamp) const;
    pplx::task<AuthorizedClient> authorized() const;
    // The token every request started now carries.
    pplx::cancellation_token cancellation() const;

    Endpoints endpoints_;
    AccountClient* accountClient_;
    mutable std::mutex cancelMutex_;
    pplx::cancellation_token_source cancelSource_;
};

SevoBackup::Item parseBackupItem(const web::json::value& value);
SevoBackup::BackupList parseBackupList(const web::json::value& value);
SevoBackup::GetBackupResult parseGetBackupResult(const web::json::value& value);

} // namespace kvex::connect::sevo
