#include "model/Firmware.h"

#include "model/DeviceState.h"

namespace kvex::sevo::ui
{

Firmware::Firmware(std::string applicationVersion, DeviceState& state,
                   interface::SevoDeviceConnectionManager&, CorvaneConnect&)
    : version(std::move(applicationVersion))
    , deviceState(state)
{
}

Firmware::~Firmware() = default;

bool Firmware::checkAudioDevices()
{
    return false;
}

bool Firmware::requestUpdate()
{
    const auto devices = deviceState.updateModeDevices.value;
    if (devices.size() == 1)
    {
        updateAvailable.emit();
        return true;
    }
    if (devices.size() >= 2)
    {
        multipleUpdateDevices.emit();
        return true;
    }
    return false;
}

} // namespace kvex::sevo::ui
