#pragma once

#include "ui/toolkit/Signal.h"

#include <string>

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

class CorvaneConnect;
class DeviceState;

// The firmware model. For now only what the model root's "Rescan" needs: whether amplifiers wait
// in firmware-update mode. The built-in images, the compatibility verdict and the audio-device
// scan come with the firmware screens.
class Firmware
{
public:
    Firmware(std::string applicationVersion, DeviceState& deviceState,
             interface::SevoDeviceConnectionManager& connectionManager, CorvaneConnect& corvaneConnect);
    ~Firmware();

    Firmware(const Firmware&) = delete;
    Firmware& operator=(const Firmware&) = delete;

    // Exactly one amplifier waits in firmware-update mode.
    Signal<> updateAvailable;
    // Two or more do.
    Signal<> multipleUpdateDevices;

    // Whether a notice about an amplifier seen only as a USB audio device was posted. The scan of
    // the audio devices is not here yet: never.
    bool checkAudioDevices();
    // Raises updateAvailable or multipleUpdateDevices and answers true when amplifiers wait in
    // firmware-update mode, as the USB watcher last listed them.
    bool requestUpdate();

private:
    std::string version;
    DeviceState& deviceState;
};

} // namespace kvex::sevo::ui
