/*
 * Judges whether the amplifier's firmware fits the program, supplies the built-in image for an
 * amplifier in update mode and checks image files the user picks. Verdicts come from the device
 * model's worker, are posted to the message thread and end as a property change plus a signal.
 * Update-mode announcements follow the list held by DeviceState, while binary, isDeviceAvailable
 * and fileUpdateTarget ask updateModeList afresh and accept exactly one amplifier. The audio
 * device names serve as a fallback for amplifiers that neither of DeviceState's lists shows.
 * Nothing here writes to an amplifier; callers get the data or the target.
 */
#include "application/model/Firmware.h"

#include "application/assets/EmbeddedResources.h"
#include "application/model/CorvaneConnect.h"
#include "application/model/DeviceState.h"
#include "connect-client/analytics/Analytics.h"
#include "connect-client/connect/AccountClient.h"
#include "connect-client/connect/SevoFirmware.h"
#include "hid-host/HIDFlasher.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/util/Logging.h"

#include <fmt/format.h>
#include <juce_audio_devices/juce_audio_devices.h>

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace kvex::sevo::ui
{
namespace
{

using interface::DeviceInfo;

const ResourceList& embeddedImages()
{
    // Built on first use and kept until the program ends, so references to it stay valid for every
    // model.
    static const EmbeddedResources table;
    return table;
}

std::mutex builtInImagesMutex;
std::shared_ptr<const ResourceList>& builtInImagesSet()
{
    static std::shared_ptr<const ResourceList> images;
    return images;
}

// Returns a copy of the shared pointer, so a model keeps its table alive even after
// setBuiltInImages has put another in place.
std::shared_ptr<const ResourceList> currentBuiltInImages()
{
    const std::lock_guard<std::mutex> lock(builtInImagesMutex);
    return builtInImagesSet();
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
        // JUCE needs this scan before getDeviceNames may be asked. The type objects belong to the
        // local manager, which is why the names are copied into strings.
        type->scanForDevices();
        for (const auto& name : type->getDeviceNames(true))
            names.push_back(name.toStdString());
    }
    return names;
}

// Must list the same types as imageResourceFor. A type added only here would be counted as
// updatable and then end in the "not found" branch of binary.
bool isFirmwareType(std::int32_t deviceType)
{
    return deviceType == 10 || deviceType == 11 || deviceType == 12;
}

bool contains(const std::string& text, const char* part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// The image table is chosen in order: the one passed in, the one set through setBuiltInImages, the
// embedded one. heldImages must be initialised before images, whose choice reads it. A table
// passed in is not owned, and the default update-mode list captures the manager by reference, so
// both have to outlive the model.
Firmware::Firmware(std::string applicationVersion, DeviceState& state,
                   interface::SevoDeviceConnectionManager& manager, CorvaneConnect& corvaneConnect,
                   const ResourceList* imageTable, AudioInputNames inputNames, UpdateModeList updateModes)
    : version(std::move(applicationVersion))
    , deviceState(state)
    , connectionManager(manager)
    , heldImages(imageTable != nullptr ? nullptr : currentBuiltInImages())
    , images(imageTable != nullptr   ? *imageTable
             : heldImages != nullptr ? *heldImages
                                     : embeddedImages())
    , audioInputNames(inputNames ? std::move(inputNames) : AudioInputNames(scanAudioInputNames))
    , updateModeList(updateModes ? std::move(updateModes)
                                 : UpdateModeList([&manager] { return manager.devicesInUpdateMode(); }))
    , firmwareRange(
          std::make_unique<connect::sevo::SevoFirmware>(corvaneConnect.accountClient().environment()))
{
    auto& observable = connectionManager.connectionObservable();
    connectionListener = model::ObservableListenerGuard(observable, this);
    // Replays true at once: the device the manager holds from the start is followed from here on.
    observable.subscribeConnectionActive(this,
                                         [this](const bool& active)
                                         {
                                             if (active)
                                                 watchFirmwareCompatibility();
                                         });
    onUpdateModeDevices(deviceState.updateModeDevices.value);
    updateModeConnection = deviceState.updateModeDevices.connect(
        [this](const std::vector<DeviceInfo>& devices) { onUpdateModeDevices(devices); });
}

Firmware::~Firmware()
{
    // The connection first, so that no new device subscription can start, then the device's.
    connectionListener.reset();
    deviceListener.reset();
}

void Firmware::watchFirmwareCompatibility()
{
    // The local shared pointer keeps the device alive until the subscription below is complete.
    const auto device = connectionManager.currentDevice().lock();
    if (!device)
        return;
    auto& observable = device->modelObservable();
    // Ends the subscription on a device followed before: a replaced device never reaches us again.
    deviceListener = model::ObservableListenerGuard(observable, this);
    // On the device model's worker: only posted from there.
    observable.subscribeFirmwareCompatibility(
        this, [this](const interface::FirmwareCompatibility& verdict)
        { post([verdict](Firmware& self) { self.onVerdict(verdict); }); });
}

// The property is set before the signal goes out, so a handler reading compatible sees the new
// verdict. A compatible verdict changes the property and raises no signal.
void Firmware::onVerdict(interface::FirmwareCompatibility verdict)
{
    switch (verdict)
    {
    case interface::FirmwareCompatibility::firmwareTooOld:
        setCompatible(Compatible::ampUpdateRequired);
        ampUpdateRequired.emit();
        return;
    case interface::FirmwareCompatibility::firmwareTooNew:
        setCompatible(Compatible::appUpdateRequired);
        appUpdateRequired.emit();
        return;
    case interface::FirmwareCompatibility::compatible:
        break;
    }
    setCompatible(Compatible::compatible);
}

// The names must match the keys of the image table exactly, since binary passes them to find. A
// new image under another name needs its case changed here.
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

// Affects models constructed afterwards without a table of their own. A null pointer brings back
// the embedded images.
void Firmware::setBuiltInImages(std::shared_ptr<const ResourceList> table)
{
    const std::lock_guard<std::mutex> lock(builtInImagesMutex);
    builtInImagesSet() = std::move(table);
}

// Leaves last untouched when nothing matches and holds the final match when several do, so it
// names the target only if the result is 1. Types 10, 7 and 12 waiting give 2, with the type 12
// device in last.
std::size_t Firmware::countUpdateModeDevices(DeviceInfo& last)
{
    std::size_t count = 0;
    for (const auto& device : updateModeList())
    {
        if (!isFirmwareType(device.deviceType))
            continue;
        ++count;
        last = device;
    }
    return count;
}

// With several amplifiers waiting, out is overwritten although the result is false; use it only
// after true.
bool Firmware::isDeviceAvailable(DeviceInfo& out)
{
    return isSingle(countUpdateModeDevices(out));
}

bool Firmware::isSingle(std::size_t count)
{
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

// The waiting count is kept in every result, so a caller can tell the failures apart: 0 means no
// amplifier, 2 or more means too many, and 1 without data means no image. One type 11 amplifier
// gives waiting 1, the name "kestrinqz50_2_0_6_bin" and, if the table has it, its bytes.
Firmware::Binary Firmware::binary()
{
    Binary result;
    result.waiting = countUpdateModeDevices(result.device);
    // Nothing to write, though the count of amplifiers waiting tells why.
    const auto nothing = [&result]
    {
        // A fresh object, because result already carries the device found, which must not go out
        // with a failure.
        Binary none;
        none.waiting = result.waiting;
        return none;
    };
    if (!isSingle(result.waiting))
        return nothing();

    const char* resource = imageResourceFor(result.device.deviceType);
    // Only types accepted by isFirmwareType get this far, so this branch is reached when that
    // function and imageResourceFor disagree.
    if (resource == nullptr)
    {
        analytics::client().track("Error - Firmware Binary", {});
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::Firmware::binary",
                 "Firmware::firmwareBinary not found!");
        return nothing();
    }
    // The program carries an image only when its build was given the file.
    const auto view = images.find(resource);
    if (view.data == nullptr || view.size <= 0)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::Firmware::binary", "No firmware image for {} ({})",
                 result.device.displayName, resource);
        return nothing();
    }
    // The size was checked to be positive above, so the cast cannot wrap. The data is not copied:
    // it points into the image table and is valid as long as that table.
    result.size = static_cast<std::size_t>(view.size);
    result.data = reinterpret_cast<const std::uint8_t*>(view.data);
    return result;
}

// Uses the list DeviceState last read, without a new scan and without the type filter of
// countUpdateModeDevices. True means that a signal was emitted, false that the list is empty.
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

// Recognises an amplifier by its audio input name when no other interface shows it. True means
// that a finding was posted; its signal arrives after this call has returned.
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
        // A name such as "Corvane Dovra USB Audio" sets both olderBass and this flag. That does no
        // harm, as the named families are tested first below.
        if (!otherAmp && !olderGuitar)
            otherAmp = (contains(name, "Kestrin") || contains(name, "Dovra")) && !contains(name, "QZ");
    }
    // An amplifier in either list can be reached directly, so the audio names no longer matter.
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
        // If older guitar and bass amplifiers are both attached, the guitar family is the one
        // reported.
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

// Each refusal is an exception whose text states the cause. The amplifier is settled before the
// file, because the size limit depends on its product id.
DeviceInfo Firmware::fileUpdateTarget(const juce::File& file)
{
    DeviceInfo target;
    const auto count = countUpdateModeDevices(target);
    if (count == 0)
        throw std::runtime_error("No amplifier waits in firmware-update mode.");
    if (count > 1)
        throw std::runtime_error(
            fmt::format("{} amplifiers wait in firmware-update mode. Attach only the one to update.", count));

    const auto path = file.getFullPathName().toStdString();
    if (!file.existsAsFile())
        throw std::runtime_error(fmt::format("The file \"{}\" cannot be read.", path));
    // A negative size is raised to 0 before the cast; -1 would otherwise become
    // 18446744073709551615 and be reported as too large instead of empty.
    const auto size = static_cast<std::uint64_t>(std::max<juce::int64>(file.getSize(), 0));
    if (size == 0)
        throw std::runtime_error(fmt::format("The file \"{}\" is empty.", path));
    const auto limit = HIDFlasher::maximumImageSize(static_cast<std::uint16_t>(target.productId));
    // A file of exactly the limit passes; one byte more is refused.
    if (size > limit)
        throw std::runtime_error(fmt::format("The file \"{}\" holds {} bytes; the {} takes at most {}.", path,
                                             size, target.displayName, limit));
    return target;
}

void Firmware::onUpdateModeDevices(const std::vector<DeviceInfo>& devices)
{
    // Fires on each reported list with one entry, also when a second amplifier was just detached.
    // Several amplifiers stay silent here, and requestUpdate announces them on demand.
    if (devices.size() == 1)
        updateAvailable.emit();
}

// May be called from the device model's worker. The action is moved into the queued call, so what
// it captured, such as the verdict, outlives the caller. Calls made on the message thread are
// deferred too, which lets checkAudioDevices return before its signals go out.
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
