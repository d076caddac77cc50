#pragma once

#include "support/LoopbackServer.h"

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace kvex::test
{

// The product API's backup service on a loopback server, with state: saved backups get rising
// timestamps, are listed newest first in pages, and can be fetched and deleted.
class FakeBackupStore
{
public:
    struct Stored
    {
        std::string userId;
        std::string title;
        std::string productFamily;
        std::uint64_t timestamp = 0;
        // As the client sent it (base64).
        std::string data;
    };

    explicit FakeBackupStore(LoopbackServer& server, std::size_t pageSize = 10);

    std::vector<Stored> backups() const;

private:
    Reply save(const RecordedRequest& request);
    Reply list(const RecordedRequest& request) const;
    Reply get(std::uint64_t timestamp) const;
    Reply remove(std::uint64_t timestamp);

    LoopbackServer& server_;
    std::size_t pageSize_;
    mutable std::mutex mutex_;
    std::vector<Stored> backups_;
    std::uint64_t nextTimestamp_ = 1000;
};

} // namespace kvex::test
