#pragma once

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

class CorvaneConnect;
class DeviceState;

// The cloud restore controller. For now only what the model root builds; the restore itself and its
// signals come with the restore screens.
class RestoreController
{
public:
    RestoreController(DeviceState& deviceState, interface::SevoDeviceConnectionManager& connectionManager,
                      CorvaneConnect& corvaneConnect);
    ~RestoreController();

    RestoreController(const RestoreController&) = delete;
    RestoreController& operator=(const RestoreController&) = delete;
};

} // namespace kvex::sevo::ui
