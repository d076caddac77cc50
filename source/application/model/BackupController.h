#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"
#include "application/support/Signal.h"

#include "sevo-sdk/model/DeviceInfo.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>

namespace kvex::connect::sevo
{
class SevoBackup;
}

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
struct BackupRestoreState;
} // namespace kvex::sevo::interface

namespace kvex::sevo::ui
{

class CorvaneConnect;
class DeviceState;

// Backs up the connected amplifier (its 60 presets and settings, written by the device into a
// private temporary file) and uploads the file as one cloud backup of the signed-in user. At most
// one backup runs; every request ends in exactly one `backupFinished` on the message thread.
// Once the device has written the file, only the upload decides the outcome: a backup that was
// stored is never reported failed.
class BackupController
{
public:
    BackupController(DeviceState& deviceState, interface::SevoDeviceConnectionManager& connectionManager,
                     CorvaneConnect& corvaneConnect);
    ~BackupController();

    BackupController(const BackupController&) = delete;
    BackupController& operator=(const BackupController&) = delete;

    ObservableProperty<bool> available{false};
    Signal<> backupRequested;
    Signal<std::exception_ptr> backupFinished;

    void requestBackup();
    void startBackup(const std::string& title);

    // The state shared with the device model's, the connection manager's and the HTTP library's
    // threads. Public only for the implementation's free functions.
    struct Core;

private:
    using Completion = std::function<void(std::exception_ptr)>;

    Completion makeCompletion();
    void updateAvailable();

    DeviceState* deviceState;
    interface::SevoDeviceConnectionManager* connectionManager;
    CorvaneConnect* corvaneConnect;
    std::shared_ptr<Core> core;
    // Posted emissions reach the controller only while this lives (message thread only).
    std::shared_ptr<BackupController*> alive;
    ScopedConnection connectedHandler;
    ScopedConnection signedInHandler;
    model::ObservableListenerGuard connectionListener;
};

} // namespace kvex::sevo::ui
