#pragma once

#include "application/model/BackupController.h"
#include "application/model/CorvaneConnect.h"
#include "application/model/DeviceState.h"
#include "application/model/RestoreController.h"
#include "application/support/ScopedConnection.h"
#include "application/support/Signal.h"

#include "app-support/BackupData.h"
#include "support/FakeAccountService.h"
#include "support/FakeBackupStore.h"

#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kvex::test
{

// Files a backup or restore left in the run's private temporary directory.
int leftoverTempFiles();

// A preset document's name, id and the DSP units of its chain (in any order).
std::string identity(const std::string& document);

// The outcomes of one signal, in the order they arrived ("" = success).
struct Outcomes
{
    std::vector<std::string> texts;
    sevo::ui::ScopedConnection connection;

    void follow(sevo::ui::Signal<std::exception_ptr>& signal);
};

// The two controllers against the fake account service with its backup store and the simulated
// amplifier (attached by each test). The test thread is the message thread.
class BackupRestoreTest : public testing::Test
{
protected:
    BackupRestoreTest();
    ~BackupRestoreTest() override;

    void build(std::chrono::milliseconds restoreLimit = sevo::ui::RestoreController::defaultRestoreTimeLimit);
    void signIn();
    void connect();

    // Runs one backup to its end; its outcome text.
    std::string backUp(const std::string& title);
    std::string restoreFrom(std::uint64_t timestamp);
    // The first page of the connected family's backups, as the controller lists it.
    std::vector<sevo::ui::RestoreController::Item> listFirstPage();

    // Changes the service settings the controllers are built with (before build).
    std::function<void(connect::ServiceSettings&)> adjustSettings;
    FakeAccountService service;
    FakeBackupStore store{service.server()};
    std::unique_ptr<sevo::interface::SevoDeviceConnectionManager> manager;
    std::unique_ptr<sevo::ui::CorvaneConnect> corvane;
    std::unique_ptr<sevo::ui::DeviceState> deviceState;
    std::unique_ptr<sevo::ui::BackupController> backup;
    std::unique_ptr<sevo::ui::RestoreController> restore;
    Outcomes backupOutcomes;
    Outcomes restoreOutcomes;
    Outcomes deleteOutcomes;
};

// Answers the backup list's requests one by one, as the test says: each request waits until the
// test answers it, in any order.
class HeldPages
{
public:
    using Item = sevo::ui::RestoreController::Item;

    explicit HeldPages(LoopbackServer& server);
    // Fails whatever still waits, so no server thread stays blocked.
    ~HeldPages();

    HeldPages(const HeldPages&) = delete;
    HeldPages& operator=(const HeldPages&) = delete;

    std::size_t count() const;
    // The cursor the request asked with.
    std::uint64_t cursorOf(std::size_t request) const;
    void answer(std::size_t request, const std::vector<Item>& items, std::uint64_t next);
    void fail(std::size_t request, int status = 500);

    // Backups named "<prefix> 1", "<prefix> 2", ... with timestamps from `firstTimestamp` down.
    static std::vector<Item> items(const std::string& prefix, std::size_t count,
                                   std::uint64_t firstTimestamp);

private:
    struct Request
    {
        std::uint64_t cursor = 0;
        std::optional<Reply> reply;
    };

    LoopbackServer& server;
    mutable std::mutex mutex;
    std::condition_variable answered;
    std::vector<Request> requests;
    std::size_t inside = 0;
    bool closing = false;
};

} // namespace kvex::test
