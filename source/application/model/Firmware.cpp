#include "model/Firmware.h"

#include "analytics/Analytics.h"
#include "interface/SevoDeviceConnectionManager.h"
#include "model/DeviceState.h"
#include "model/EmbeddedResources.h"
#include "util/Logging.h"

#include <juce_audio_devices/juce_audio_devices.h>

#include <utility>

namespace kvex::sevo::ui
{
namespace
{

using interface::DeviceInfo;

const ResourceList& embeddedImages()
{
    static const EmbeddedResources table;
    return table;
}

// Every input name of every audio device type, scanned now. Linux offers ALSA alone, whose PCM
// descriptions start with the USB card's name.
std::vector<std::string> scanAudioInputNames()
{
    juce::AudioDeviceManager manager;
    std::vector<std::string> names;
    for (auto* type : manager.getAvailableDeviceTypes())
    {
        SEVO_LOG(spdlog::level::info, "kvex::sevo::ui::Firmware::setupAudioIOListeners",
                 "AudioDeviceType: {}", type->getTypeName().toStdString());
        type->scanForDevices();
        for (const auto& name : type->getDeviceNames(true))
            names.push_back(name.toStdString());
    }
    return names;
}

bool isFirmwareType(std::int32_t deviceType)
{
    return deviceType == 10 || deviceType == 11 || deviceType == 12;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

Firmware::Firmware(std::string applicationVersion, DeviceState& state,
                   interface::SevoDeviceConnectionManager& manager, CorvaneConnect&,
                   const ResourceList* imageTable, AudioInputNames inputNames, UpdateModeList updateModes)
    : version(std::move(applicationVersion))
    , deviceState(state)
    , connectionManager(manager)
    , images(imageTable != nullptr ? *imageTable : embeddedImages())
    , audioInputNames(inputNames ? std::move(inputNames) : AudioInputNames(scanAudioInputNames))
    , updateModeList(updateModes ? std::move(updateModes)
                                 : UpdateModeList([&manager] { return manager.devicesInUpdateMode(); }))
{
    onUpdateModeDevices(deviceState.updateModeDevices.value);
    updateModeConnection = deviceState.updateModeDevices.connect(
        [this](const std::vector<DeviceInfo>& devices) { onUpdateModeDevices(devices); });
}

Firmware::~Firmware() = default;

const char* Firmware::imageResourceFor(std::int32_t deviceType)
{
    switch (deviceType)
    {
    case 10:
        return "kestrinqz_2_0_6_bin";
    case 11:
        return "kestrinqz50_2_0_6_bin";
    case 12:
        return "dovraqz_2_0_6_bin";
    default:
        return nullptr;
    }
}

bool Firmware::isDeviceAvailable(DeviceInfo& out)
{
    std::size_t count = 0;
    for (const auto& device : updateModeList())
    {
        if (!isFirmwareType(device.deviceType))
            continue;
        ++count;
        out = device;
    }
    if (count == 0)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::Firmware::isDeviceAvailable",
                 "Firmware::updateFirmware no devices found!");
        return false;
    }
    if (count >= 2)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::Firmware::isDeviceAvailable",
                 "Firmware::updateFirmware {} devices found!", count);
        return false;
    }
    return true;
}

Firmware::Binary Firmware::binary()
{
    Binary result;
    if (!isDeviceAvailable(result.device))
        return Binary{};

    const char* resource = imageResourceFor(result.device.deviceType);
    if (resource == nullptr)
    {
        analytics::client().track("Error - Firmware Binary", {});
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::Firmware::binary",
                 "Firmware::firmwareBinary not found!");
        return Binary{};
    }
    // The program carries an image only when its build was given the file.
    const auto view = images.find(resource);
    if (view.data == nullptr || view.size <= 0)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::Firmware::binary", "No firmware image for {} ({})",
                 result.device.displayName, resource);
        return Binary{};
    }
    result.size = static_cast<std::size_t>(view.size);
    result.data = reinterpret_cast<const std::uint8_t*>(view.data);
    return result;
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

bool Firmware::checkAudioDevices()
{
    bool qzAudio = false;
    bool olderGuitar = false;
    bool olderBass = false;
    bool otherAmp = false;
    for (const auto& name : audioInputNames())
    {
        qzAudio = qzAudio || contains(name, "Corvane QZ USB Audio Streaming");
        olderGuitar = olderGuitar || contains(name, "Corvane Kestrin-QY USB Audio") ||
                      contains(name, "Corvane Kestrin-QYX USB Audio");
        olderBass = olderBass || contains(name, "Corvane Dovra USB Audio");
        if (!otherAmp && !olderGuitar)
            otherAmp = (contains(name, "Kestrin") || contains(name, "Dovra")) && !contains(name, "QZ");
    }
    if (!deviceState.updateModeDevices.value.empty() || !deviceState.availableDevices.value.empty())
        return false;

    if (qzAudio)
    {
        // Audio but no HID interface: firmware too old to talk to this program.
        post(
            [](Firmware& self)
            {
                self.setCompatible(Compatible::ampUpdateRequired);
                self.ampUpdateRequired.emit();
            });
        return true;
    }
    if (olderGuitar || olderBass)
    {
        const auto family = olderGuitar ? interface::Device::KestrinQY : interface::Device::Dovra;
        post([family](Firmware& self) { self.unsupportedDevice.emit(family); });
        return true;
    }
    if (otherAmp)
    {
        post([](Firmware& self) { self.unsupportedDevice.emit(interface::Device::Unknown); });
        return true;
    }
    return false;
}

void Firmware::onUpdateModeDevices(const std::vector<DeviceInfo>& devices)
{
    if (devices.size() == 1)
        updateAvailable.emit();
}

void Firmware::post(std::function<void(Firmware&)> action)
{
    std::weak_ptr<bool> token = alive;
    juce::MessageManager::callAsync(
        [this, token, action = std::move(action)]
        {
            // The token's owner is this model: alive means `this` still stands.
            if (token.lock())
                action(*this);
        });
}

void Firmware::setCompatible(Compatible verdict)
{
    compatible.set(verdict);
}

} // namespace kvex::sevo::ui
