#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"
#include "application/support/Signal.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/model/DeviceInfo.h"
#include "sevo-sdk/model/FirmwareCompatibility.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace juce
{
class File;
}

namespace kvex::connect::sevo
{
class SevoFirmware;
}

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

class CorvaneConnect;
class DeviceState;
class ResourceList;

// The firmware model: the built-in image for the one amplifier waiting in firmware-update mode,
// the signals on which the root view offers or refuses an update, the compatibility verdict, and
// what the computer's audio devices tell about amplifiers that show no HID interface.
//
// On Linux the audio devices come from ALSA alone, which never reports changes: the audio check
// runs when the root view starts and on "Rescan", never by itself.
//
// The program carries no firmware image of its own: a build embeds the images it is given, and
// without the attached model's image nothing is handed out.
class Firmware
{
public:
    enum class Compatible
    {
        compatible = 0,
        appUpdateRequired = 1,
        ampUpdateRequired = 2
    };

    // The image for the amplifier chosen, and that amplifier: the flasher writes to its product id
    // only. Size 0 and null data when there is none.
    struct Binary
    {
        std::size_t size = 0;
        const std::uint8_t* data = nullptr;
        interface::DeviceInfo device;
        // The amplifiers of a known type found waiting in update mode: an image is chosen only for
        // exactly one.
        std::size_t waiting = 0;
    };

    // The input names of every audio device, freshly scanned.
    using AudioInputNames = std::function<std::vector<std::string>()>;
    // The amplifiers in firmware-update mode, freshly listed from the bus.
    using UpdateModeList = std::function<std::vector<interface::DeviceInfo>()>;

    // The images come from the program's resource table, the audio names from JUCE's device
    // manager and the update-mode list from the connection manager unless given.
    Firmware(std::string applicationVersion, DeviceState& deviceState,
             interface::SevoDeviceConnectionManager& connectionManager, CorvaneConnect& corvaneConnect,
             const ResourceList* images = nullptr, AudioInputNames audioInputNames = {},
             UpdateModeList updateModeList = {});
    ~Firmware();

    Firmware(const Firmware&) = delete;
    Firmware& operator=(const Firmware&) = delete;

    Signal<> ampUpdateRequired;
    Signal<> appUpdateRequired;
    // An amplifier of another line was seen among the audio devices.
    Signal<interface::Device> unsupportedDevice;
    ObservableProperty<Compatible> compatible{Compatible::compatible};
    // Exactly one amplifier waits in firmware-update mode.
    Signal<> updateAvailable;
    // Two or more do.
    Signal<> multipleUpdateDevices;

    // The built-in image for the single amplifier in update mode, or size 0 and null.
    Binary binary();
    // Whether exactly one amplifier of a known type waits in update mode; that one into `out`.
    bool isDeviceAvailable(interface::DeviceInfo& out);
    // Raises updateAvailable or multipleUpdateDevices and answers true when amplifiers wait in
    // firmware-update mode, as the USB watcher last listed them.
    bool requestUpdate();
    // Whether a notice about an amplifier seen only as a USB audio device was posted.
    bool checkAudioDevices();
    // The amplifier a chosen image file is written to: the single one in update mode, whose update
    // loader must be able to hold the file. Throws std::runtime_error telling why otherwise.
    interface::DeviceInfo fileUpdateTarget(const juce::File& file);

    // Follows the firmware verdict of the device the connection manager holds now.
    void watchFirmwareCompatibility();

    // The resource names of the three built-in images.
    static const char* imageResourceFor(std::int32_t deviceType);

    // The images of every model made afterwards that is given none, in place of the embedded table.
    // Process-wide, so that the simulated-amplifier editor can carry images of its own while the
    // program itself carries none; null restores the embedded table.
    static void setBuiltInImages(std::shared_ptr<const ResourceList> table);

private:
    std::size_t countUpdateModeDevices(interface::DeviceInfo& last);
    // True for exactly one; logs why not otherwise.
    static bool isSingle(std::size_t count);
    void onVerdict(interface::FirmwareCompatibility verdict);
    void onUpdateModeDevices(const std::vector<interface::DeviceInfo>& devices);
    void post(std::function<void(Firmware&)> action);
    void setCompatible(Compatible verdict);

    std::string version;
    DeviceState& deviceState;
    interface::SevoDeviceConnectionManager& connectionManager;
    // Keeps images set process-wide alive while this model hands them out.
    std::shared_ptr<const ResourceList> heldImages;
    const ResourceList& images;
    AudioInputNames audioInputNames;
    UpdateModeList updateModeList;
    // Made for the account's environment; nothing here asks it yet.
    std::unique_ptr<connect::sevo::SevoFirmware> firmwareRange;
    // Posted emissions hold it weakly: none runs once the model is gone.
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    ScopedConnection updateModeConnection;
    // Last: they end first, the connection's before the device's (see the destructor).
    model::ObservableListenerGuard deviceListener;
    model::ObservableListenerGuard connectionListener;
};

} // namespace kvex::sevo::ui
