/*
 * Runs a QZ amplifier's synchronisation, preset creation, catalog data, backup and restore.
 * Synchronisation first asks for the firmware version; the answer returns through a model
 * subscription and, if compatible, sets off the requests for presets and other state. Requests to
 * the amplifier go through postToDevice, while verdicts and progress are published on the model. A
 * restore runs on its own thread, which reads the backup, posts its contents and waits for an
 * acknowledgement or for the device to close. Catalog data is shared by all devices of a family.
 */
#include "sevo-sdk/interface/SevoDeviceQZ.h"

#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/backup/BackupQZ.h"
#include "sevo-sdk/backup/RestoreQZ.h"
#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/interface/FirmwareVersion.h"
#include "sevo-sdk/interface/SevoDeviceModelAccess.h"
#include "sevo-sdk/messaging/CorvaneMessageTranslatorQZ.h"
#include "sevo-sdk/messaging/MessageTransportQZ.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/model/EmptyPresets.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/model/MutablePresetInfo.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/PresetNameQZ.h"
#include "sevo-sdk/model/ProductProfileModel.h"
#include "sevo-sdk/util/ISerializable.h"
#include "sevo-sdk/util/Logging.h"

#include <nlohmann/json.hpp>

#include <atomic>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace kvex::sevo::interface
{

namespace
{

constexpr std::int32_t guitarFamily = 2;
constexpr std::int32_t bassFamily = 3;
// A device type, not a family like the two above, so compare it with deviceType() only.
constexpr std::int32_t largerGuitarAmp = 8;

// Every family other than guitar gets the bass text, so callers must have a valid family already.
std::string emptyPresetTextFor(std::int32_t family)
{
    return std::string(model::emptyPresetText(family == guitarFamily ? guitarFamily : bassFamily));
}

// The outcome of a restore's wait: the first of the amplifier's acknowledgement and the closing
// of the device decides. Shared with the subscriptions, which may outlive the waiting thread.
struct RestoreOutcome
{
    std::promise<std::string> promise; // empty text: acknowledged
    std::atomic<bool> decided{false};

    void decide(std::string failure)
    {
        // The exchange returns the earlier value, so only the first caller sets the promise. A
        // second set_value would throw, for instance when the device closes just after the
        // acknowledgement.
        if (!decided.exchange(true))
        {
            promise.set_value(std::move(failure));
        }
    }
};

// Ends the restore's subscriptions when the restore thread is done with them.
struct RestoreWaiter
{
    // A plain reference: the waiter must not outlive the model. The restore thread ensures this by
    // holding the device.
    IDeviceModelAccess& model;
    std::shared_ptr<RestoreOutcome> outcome = std::make_shared<RestoreOutcome>();

    explicit RestoreWaiter(IDeviceModelAccess& model)
        : model(model)
    {
        auto closing = outcome;
        // The waiter's own address is the owner key, which keeps these subscriptions apart from
        // the device's own on the same model. The callbacks capture the shared outcome, not the
        // waiter.
        model.subscribeClosing(this,
                               [closing](const bool& isClosing)
                               {
                                   if (isClosing)
                                   {
                                       closing->decide("Amplifier disconnected during restore.");
                                   }
                               });
        auto acknowledged = outcome;
        model.subscribeModalState(this,
                                  [acknowledged](const ModalState& state)
                                  {
                                      // Other modal states, such as the end of a synchronisation,
                                      // pass by without deciding the restore.
                                      if (!state.active && state.context == ModalState::restoreEnd)
                                      {
                                          acknowledged->decide(std::string());
                                      }
                                  });
    }
    ~RestoreWaiter() { model.unsubscribe(this); }
    // A copy would have another address as its key, so its destructor could not match the
    // subscriptions.
    RestoreWaiter(const RestoreWaiter&) = delete;
    RestoreWaiter& operator=(const RestoreWaiter&) = delete;
};

} // namespace

SevoDeviceQZ::SevoDeviceQZ(std::int32_t deviceType)
    : SevoDeviceQZ(deviceType, std::make_unique<SevoDeviceModelAccess>(deviceTypeToFamily(deviceType)))
{
}

// Supplies the real transport and translator; the constructor below takes them as arguments, so
// others can be put in their place.
SevoDeviceQZ::SevoDeviceQZ(std::int32_t deviceType, std::unique_ptr<IDeviceModelAccess> model,
                           std::int64_t responseTimeoutMs)
    : SevoDeviceQZ(deviceType, std::move(model), std::make_shared<messaging::MessageTransportQZ>(),
                   std::make_shared<messaging::CorvaneMessageTranslatorQZ>(), responseTimeoutMs)
{
}

// The other constructors end up here. An unknown family makes the catalog loading throw, so no
// device comes into being for it.
SevoDeviceQZ::SevoDeviceQZ(
    std::int32_t deviceType, std::unique_ptr<IDeviceModelAccess> model,
    std::shared_ptr<messaging::IMessageTransport> lineTransport,
    std::shared_ptr<messaging::ICorvaneMessageTranslator<CorvaneMessageQZ>> lineTranslator,
    std::int64_t responseTimeoutMs)
    : SevoDeviceBase(deviceType, std::move(model), responseTimeoutMs)
{
    transport = std::move(lineTransport);
    translator = std::move(lineTranslator);
    // The handler gets both before anything can be posted through it.
    handler->setupMsgTransportAndTranslator(transport, translator);
    const auto family = deviceFamily();
    loadProductProfile(family);
    loadFactoryPresets(family);
    // Subscribed last: if loading throws, the destructor does not run, and a subscription made
    // earlier would keep a callback to a dead object.
    modelAccess().subscribeFirmwareVersion(this, [this](const std::string& version)
                                           { onFirmwareVersion(version); });
}

SevoDeviceQZ::~SevoDeviceQZ()
{
    // The callback captures this object, so it must be ended before the members go.
    modelAccess().unsubscribe(this);
}

// Receiving resumes first, so the answers can be taken in. Only the version is requested here;
// everything else waits for the verdict in onFirmwareVersion.
void SevoDeviceQZ::startSync()
{
    handler->resumeReceiving();
    postToDevice(std::make_unique<events::ModalStatusEvent>(true, ModalState::syncBegin));
    postToDevice(std::make_unique<events::RequestFirmwareVersionEvent>());
}

// Reports the loss to observers before starting over. The connection manager's own restart calls
// startSync directly and skips that report.
void SevoDeviceQZ::restartSync()
{
    notifyDisconnected();
    startSync();
}

void SevoDeviceQZ::onFirmwareVersion(const std::string& version)
{
    // The subject's replay before any answer is empty: no verdict on that.
    if (version.empty())
    {
        return;
    }
    const auto compatibility = FirmwareVersion::compatibilityOf(version);
    if (compatibility != FirmwareCompatibility::compatible)
    {
        modelAccess().publishFirmwareCompatibility(compatibility);
        // Published on the model rather than posted to the amplifier: the synchronisation ends
        // here for observers, and no preset is requested.
        modelAccess().publishModalState(ModalState{false, ModalState::syncEnd});
        return;
    }
    startPresetSync();
}

void SevoDeviceQZ::startPresetSync()
{
    // The verdict goes out first, so the connection manager announces the amplifier before its
    // presets have arrived.
    modelAccess().publishFirmwareCompatibility(FirmwareCompatibility::compatible);
    modelAccess().publishModalState(ModalState{true, ModalState::syncBegin});
    // Asks for every slot from 0 to presetCount() - 1, before the current preset is requested.
    for (std::size_t slot = 0; slot < presetCount(); ++slot)
    {
        requestPreset(static_cast<AmpIndex>(slot));
    }
    postToDevice(std::make_unique<events::RequestCurrentPresetEvent>());
    postToDevice(std::make_unique<events::RequestAuditionStatusEvent>());
    postToDevice(std::make_unique<events::RequestUsbGainEvent>());
    postToDevice(std::make_unique<events::RequestQASlotsEvent>());
    requestConnectionStatus();
    // Posted behind all the requests above, so the end of the synchronisation is not signalled
    // ahead of them.
    postToDevice(std::make_unique<events::ModalStatusEvent>(false, ModalState::syncEnd));
}

// Starts from the family's empty preset, changes only the name and saves the result as JSON text
// under the given slot.
void SevoDeviceQZ::createPresetAt(AmpIndex index, const std::string& name)
{
    const auto family = deviceFamily();
    model::MutableSignalChainModel preset(nlohmann::json::parse(emptyPresetTextFor(family)), family);
    model::MutablePresetInfo info(preset.presetInfo());
    info.setPresetName(PresetNameQZ::fromDeviceName(name, true));
    // The renamed info has to be put back before the preset is turned into text for saving.
    preset.setPresetInfo(info);
    savePresetAs(IndexedPreset{index, kvex::toJsonString(preset)}, true);
}

void SevoDeviceQZ::setTunerEnabled(bool on)
{
    // Flag and context change together: true goes with tunerEnable, false with tunerDisable.
    postToDevice(std::make_unique<events::ModalStatusEvent>(on, on ? ModalState::tunerEnable
                                                                   : ModalState::tunerDisable));
}

namespace
{

// The family's catalog object, built on first use and kept for the process.
template <class Built, class Build>
std::shared_ptr<const Built> sharedPerFamily(std::int32_t family, Build build)
{
    // These statics exist once per instantiation, so profiles and factory presets each have their
    // own mutex and pair of slots.
    static std::mutex mutex;
    static std::shared_ptr<const Built> guitar;
    static std::shared_ptr<const Built> bass;
    // Held during the build as well, so two devices created at the same time build the object once
    // and share it.
    std::lock_guard<std::mutex> lock(mutex);
    auto& slot = family == guitarFamily ? guitar : bass;
    if (!slot)
    {
        // If the build throws, the slot stays empty and the next device tries again.
        slot = build();
    }
    return slot;
}

} // namespace

void SevoDeviceQZ::loadProductProfile(std::int32_t family)
{
    // Must come before the shared lookup, which would take any family other than guitar for bass.
    if (family != guitarFamily && family != bassFamily)
    {
        throw std::runtime_error("SevoDeviceQZ::loadProductProfile incorrect device type");
    }
    productProfile = sharedPerFamily<model::ProductProfileModel>(
        family,
        [family]
        {
            const auto& table =
                family == guitarFamily ? model::builtInProfileGuitarQZ : model::builtInProfileBassQZ;
            return std::make_shared<const model::ProductProfileModel>(nlohmann::json::parse(table.text(0)));
        });
}

void SevoDeviceQZ::loadFactoryPresets(std::int32_t family)
{
    // Gives the member an empty model first, so it is not null even when the family check throws.
    factoryPresetsModel = std::make_shared<const model::FactoryPresetsModel>();
    if (family != guitarFamily && family != bassFamily)
    {
        throw std::runtime_error("SevoDeviceQZ::loadFactoryPresets incorrect device type");
    }
    factoryPresetsModel = sharedPerFamily<model::FactoryPresetsModel>(
        family,
        [family]
        {
            const auto& table = family == guitarFamily ? model::builtInFactoryPresetsGuitarQZ
                                                       : model::builtInFactoryPresetsBassQZ;
            auto presets = std::make_shared<model::FactoryPresetsModel>();
            for (std::size_t i = 0; i < table.count; ++i)
            {
                // Added in table order, so positions in the model follow the table. The model
                // becomes const once filled, as several devices share it.
                presets->addPreset(table.text(i), family);
            }
            return std::shared_ptr<const model::FactoryPresetsModel>(std::move(presets));
        });
}

std::string SevoDeviceQZ::presetNameCharacters() const
{
    // Letters in both cases, the space and the ten digits, 63 characters in all; no punctuation.
    return "ABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz1234567890";
}

// Reads the id from the family's empty preset, parsed anew at each call. No amp node gives an
// empty string, but a missing graph, node list or CorvaneId throws.
std::string SevoDeviceQZ::defaultAmpDspUnitId() const
{
    const auto preset = nlohmann::json::parse(emptyPresetTextFor(deviceFamily()));
    for (const auto& node : preset.at("audioGraph").at("nodes"))
    {
        // The default value lets a node without a nodeId be passed over instead of throwing.
        if (node.value("nodeId", std::string()) == "amp")
        {
            return node.at("CorvaneId").get<std::string>();
        }
    }
    return std::string();
}

std::vector<model::DSPUnitItemModel> SevoDeviceQZ::dspUnitsForCategory(const std::string& categoryName) const
{
    if (!productProfile)
    {
        return {};
    }
    // Amplifier units come from their own list in the profile, so this name is handled before the
    // effect categories are searched.
    if (categoryName == "amp")
    {
        return productProfile->ampDspUnits();
    }
    for (const auto& category : productProfile->effectCategories())
    {
        if (category.categoryName() == categoryName)
        {
            return category.dspUnits();
        }
    }
    // An unknown name gives an empty list, not an error; the match is exact, including case.
    return {};
}

// Type 8 has 8 slots and every other type 2. A restore passes this count to the backup reader, so
// it also affects which backups are accepted.
std::size_t SevoDeviceQZ::qaSlotCount() const
{
    return deviceType() == largerGuitarAmp ? 8 : 2;
}

void SevoDeviceQZ::backup(const std::string& path)
{
    // The model gets the backup object before the amplifier is told, so it is in place when the
    // answers arrive.
    postToModel(std::make_unique<events::StartBackup>(std::make_shared<backup::BackupQZ>(path)));
    postToDevice(std::make_unique<events::ModalStatusEvent>(true, ModalState::backupBegin));
}

// Returns at once. The started state is published on the calling thread, so it comes before any
// outcome. The device must be owned by a shared pointer for shared_from_this to work.
void SevoDeviceQZ::restore(const std::string& path)
{
    modelAccess().publishBackupRestoreState(
        BackupRestoreState{BackupRestoreState::restore, BackupRestoreState::started, std::string()});
    // The thread holds the device until it ends.
    std::thread([self = shared_from_this(), path] { self->runRestore(path); }).detach();
}

void SevoDeviceQZ::runRestore(const std::string& path)
{
    // Starts as succeeded and is changed only on failure; both the early return and the normal end
    // publish it.
    BackupRestoreState state{BackupRestoreState::restore, BackupRestoreState::succeeded, std::string()};
    backup::RestoreQZ::Contents contents;
    try
    {
        // Read and checked in full first: a bad backup never reaches the amplifier.
        contents = backup::RestoreQZ(path).read(deviceFamily(), presetCount(), qaSlotCount());
    }
    catch (const std::exception& e)
    {
        SEVO_LOG(spdlog::level::err, "kvex::sevo::interface::SevoDeviceQZ::restore", "Failed restore: {}",
                 e.what());
        state.status = BackupRestoreState::failed;
        state.message = e.what();
        modelAccess().publishBackupRestoreState(state);
        return;
    }
    // Posted only after the backup was read, so a rejected file leaves the amplifier out of
    // restore mode.
    postToDevice(std::make_unique<events::ModalStatusEvent>(true, ModalState::restoreBegin));
    applyRestoredPresets(contents.presets, contents.qaSlots);
    {
        // Subscribes before the end event is posted, so a quick answer is not missed. The block
        // ends the subscriptions before the final state is published.
        RestoreWaiter waiter(modelAccess());
        auto outcome = waiter.outcome->promise.get_future();
        // Sent after everything the restore posted: its answer acknowledges the whole restore.
        postToDevice(std::make_unique<events::ModalStatusEvent>(false, ModalState::restoreEnd));
        // Bounds the wait, so an amplifier that stays silent cannot hold this thread and the
        // device for good.
        if (outcome.wait_for(restoreAckTimeout) != std::future_status::ready)
        {
            state.status = BackupRestoreState::failed;
            state.message = "Amplifer timed out acknowledging restore.";
        }
        else if (auto failure = outcome.get(); !failure.empty())
        {
            state.status = BackupRestoreState::failed;
            state.message = std::move(failure);
        }
    }
    modelAccess().publishBackupRestoreState(state);
}

} // namespace kvex::sevo::interface
