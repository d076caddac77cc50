#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"
#include "application/support/Signal.h"

#include "application/model/PendingRequests.h"

#include "connect-client/connect/SevoBackup.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

class CorvaneConnect;
class DeviceState;
class PrivateTempFile;

// The signed-in user's cloud backups of the connected amplifier's family: lists them page by page,
// deletes one, and restores one onto the amplifier. A restore is downloaded into a private
// temporary file, written completely before the device sees it, and the device's verdict is
// awaited on a thread of its own for at most the time limit. Every callback and signal arrives on
// the message thread, never after the controller is gone.
class RestoreController
{
public:
    using Item = connect::sevo::SevoBackup::Item;
    using ListCallback = std::function<void(std::exception_ptr, std::vector<Item>, std::uint64_t)>;

    static constexpr std::chrono::milliseconds defaultRestoreTimeLimit{std::chrono::minutes(5)};

    RestoreController(DeviceState& deviceState, interface::SevoDeviceConnectionManager& connectionManager,
                      CorvaneConnect& corvaneConnect,
                      std::chrono::milliseconds restoreTimeLimit = defaultRestoreTimeLimit);
    ~RestoreController();

    RestoreController(const RestoreController&) = delete;
    RestoreController& operator=(const RestoreController&) = delete;

    ObservableProperty<bool> available{false};
    Signal<> restoreStarted;
    Signal<std::exception_ptr> restoreFinished;
    Signal<> deleteStarted;
    Signal<std::exception_ptr> deleteFinished;

    void listBackups(std::uint64_t cursor, ListCallback callback);
    void deleteBackup(std::uint64_t timestamp);
    void restoreBackup(std::uint64_t timestamp);

    // One restore's wait, shared by the device's state handler and the waiting thread.
    struct Wait;

private:
    using Completion = std::function<void(std::exception_ptr)>;

    void checkConnected() const;
    std::int32_t currentFamily() const;
    Completion postingTo(Signal<std::exception_ptr> RestoreController::*signal);
    void post(std::function<void(RestoreController&)> call);
    static void restoreFromStream(std::weak_ptr<RestoreController*> alive, Completion completion,
                                  std::unique_ptr<std::istream> stream);
    void restoreFromFile(std::shared_ptr<PrivateTempFile> file, Completion completion);
    void updateAvailable();
    void pruneWaiters();

    DeviceState* deviceState;
    interface::SevoDeviceConnectionManager* connectionManager;
    CorvaneConnect* corvaneConnect;
    std::chrono::milliseconds restoreTimeLimit;
    // Shared with running requests, whose task chains use it after the controller may be gone.
    std::shared_ptr<connect::sevo::SevoBackup> backupClient;
    // The client's requests use the account client: the controller lets them end before it goes.
    PendingRequests pending;
    // Posted calls reach the controller only while this lives (message thread only).
    std::shared_ptr<RestoreController*> alive;
    // The waiting threads; woken and joined on destruction.
    std::vector<std::pair<std::shared_ptr<Wait>, std::thread>> waiters;
    ScopedConnection connectedHandler;
    ScopedConnection signedInHandler;
};

} // namespace kvex::sevo::ui
