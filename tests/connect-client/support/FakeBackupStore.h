#pragma once

#include "support/LoopbackServer.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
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

    // The requests a test can keep waiting.
    enum class Operation
    {
        save,
        list,
        get,
        remove
    };

    explicit FakeBackupStore(LoopbackServer& server, std::size_t pageSize = 10);
    // Lets every held request go and waits until none is inside the store any more.
    ~FakeBackupStore();

    FakeBackupStore(const FakeBackupStore&) = delete;
    FakeBackupStore& operator=(const FakeBackupStore&) = delete;

    std::vector<Stored> backups() const;

    // Stores a backup as if it had been saved (data as base64); its timestamp.
    std::uint64_t put(Stored stored);

    // From now on requests of the operation wait, unanswered, until `release`; the store's state
    // changes only when they go on.
    void hold(Operation operation);
    void release(Operation operation);
    // Requests of the operation waiting now.
    std::size_t heldCount(Operation operation) const;

    // From now on requests of the operation are answered with the status and reason phrase and
    // change nothing, as a failing service does, until `answerNormally`.
    void failWith(Operation operation, int status, std::string reason);
    void answerNormally(Operation operation);

private:
    Reply save(const RecordedRequest& request);
    Reply list(const RecordedRequest& request) const;
    Reply get(std::uint64_t timestamp) const;
    Reply remove(std::uint64_t timestamp);
    void registerBackup(const Stored& stored);
    // Waits while the operation is held; false once the store is going.
    bool passGate(Operation operation);
    Reply guarded(Operation operation, const std::function<Reply()>& handler);

    LoopbackServer& server_;
    std::size_t pageSize_;
    mutable std::mutex mutex_;
    std::vector<Stored> backups_;
    std::uint64_t nextTimestamp_ = 1000;
    std::condition_variable gateChanged_;
    std::map<Operation, bool> held_;
    std::map<Operation, std::size_t> waiting_;
    std::map<Operation, Reply> failures_;
    std::size_t inside_ = 0;
    bool closing_ = false;
};

} // namespace kvex::test
