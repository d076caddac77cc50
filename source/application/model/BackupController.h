#pragma once

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

class CorvaneConnect;
class DeviceState;

// The cloud backup controller. For now only what the model root builds; the backup itself and its
// signals come with the backup screens.
class BackupController
{
public:
    BackupController(DeviceState& deviceState, interface::SevoDeviceConnectionManager& connectionManager,
                     CorvaneConnect& corvaneConnect);
    ~BackupController();

    BackupController(const BackupController&) = delete;
    BackupController& operator=(const BackupController&) = delete;
};

} // namespace kvex::sevo::ui
