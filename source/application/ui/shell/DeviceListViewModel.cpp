/*
 * Runs the two-row bank list, amplifier presets and factory presets, and keeps the chosen bank,
 * the row selection and the sound being played in step. Clicks arrive in selectionSetByList and
 * device events through deviceState and the subscriptions; both change presetBank, whose change
 * leads to onBankChanged, where a preset is auditioned or loaded. userBankChange tells a click
 * from an automatic switch, and lastBank stops the same bank from being handled twice. Device
 * callbacks are posted to the message thread before they touch the model.
 */
#include "application/ui/shell/DeviceListViewModel.h"

#include "application/assets/AssetCatalog.h"
#include "application/model/DeviceState.h"
#include "application/model/PresetBankModel.h"
#include "application/model/SignalChain.h"
#include "application/ui/shell/AmpPresetListViewModel.h"
#include "application/ui/shell/FactoryPresetListViewModel.h"
#include "application/ui/toolkit/Bindings.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/PresetListInfo.h"
#include "sevo-sdk/util/Logging.h"

#include <juce_events/juce_events.h>

#include <stdexcept>

namespace kvex::sevo::ui
{
namespace
{

constexpr const char* disconnectedText = "Disconnected";

// The enum value is used directly as an index into items, so the enum's order and the order of the
// rows in buildRows must agree.
int rowOf(PresetBank bank)
{
    return static_cast<int>(bank);
}

} // namespace

DeviceListViewModel::DeviceListViewModel(interface::SevoDeviceConnectionManager& connectionManager,
                                         DeviceState& state, SignalChain& chain, PresetBankModel& bankModel,
                                         AssetCatalog& assets)
    : assetCatalog(assets)
    , manager(connectionManager)
    , deviceState(state)
    , signalChain(chain)
    , connectionListener(connectionManager.connectionObservable(), this)
{
    buildRows(bankModel);
}

DeviceListViewModel::~DeviceListViewModel() = default;

void DeviceListViewModel::buildRows(PresetBankModel& bankModel)
{
    auto amp = std::make_shared<DeviceListItemObject>(
        assetCatalog, "My Amp Presets", "iconamp",
        std::make_unique<AmpPresetListViewModel>(manager, bankModel, assetCatalog), "");
    // Set before the row object reaches a DeviceListItem, which reads the flag only while it
    // rebuilds.
    amp->hasStatus.set(true);
    connections += bindProperty(deviceState.connected, amp->connected);

    auto factory = std::make_shared<DeviceListItemObject>(
        assetCatalog, "Factory Presets", "iconsongs",
        std::make_unique<FactoryPresetListViewModel>(manager, assetCatalog), "Auto-Audition:");
    factory->hasToggle.set(true);
    connections += bindProperty(deviceState.connected, factory->connected);
    // The chain's initial true reaches the toggle first; then either side follows the other.
    connections += bindProperty(signalChain.autoAudition, factory->toggle);
    connections += bindProperty(factory->toggle, signalChain.autoAudition);

    // The rows must be stored before updateStatusText, which reaches the amplifier row through
    // items.
    items = {amp, factory};
    selection = {};
    updateStatusText();
    modelChanged.emit();

    auto& ampList = *amp->child;
    connections +=
        ampList.selectedRowChanged.connect([this](int row, bool, bool) { ampSelectedSlot.set(row); });
    // New rows can change the selection without a click, so the slot is read again from the list
    // whenever its model changes.
    connections +=
        ampList.modelChanged.connect([this] { ampSelectedSlot.set(presetListViewModel(0).selectedSlot()); });

    // A new connection brings the amplifier's bank forward. userBankChange is not raised here, so
    // this switch loads nothing onto the amplifier.
    connections += deviceState.connected.connect(
        [this](const bool& connected)
        {
            updateStatusText();
            if (connected && presetBank.value != PresetBank::MyAmpPresets)
                presetBank.set(PresetBank::MyAmpPresets);
        });
    // The device's details may change separately from the connected flag, so either one refreshes
    // the text.
    connections +=
        deviceState.connectedDevice.connect([this](const interface::DeviceInfo&) { updateStatusText(); });
    connections += signalChain.autoAudition.connect(
        [](const bool& on) {
            analytics::client().track("Auto Audition Toggled", {{"state", on ? "on" : "off"}});
        });
    connections += presetBank.connect([this](const PresetBank& bank) { onBankChanged(bank); });

    // Replays true at once. Either value refreshes both rows; true follows the new device.
    manager.connectionObservable().subscribeConnectionActive(this,
                                                             [this](const bool& active)
                                                             {
                                                                 post(
                                                                     [active](DeviceListViewModel& model)
                                                                     {
                                                                         if (active)
                                                                             model.subscribeToDevice();
                                                                         model.modelChanged.emit();
                                                                     });
                                                             });

    presetBank.set(PresetBank::MyAmpPresets);
    // Called directly so that the row is selected even if setting the bank above brought no
    // change. If the handler already ran, this second pass ends at the lastBank check.
    onBankChanged(presetBank.value);
}

void DeviceListViewModel::updateStatusText()
{
    auto& amp = *items.at(0);
    amp.statusText.set(deviceState.connected.value ? deviceState.connectedDevice.value.displayName
                                                   : std::string(disconnectedText));
}

// Throws std::out_of_range for a row outside the list and also for one without a child model, so
// callers can use the reference without a null check.
PresetListViewModel& DeviceListViewModel::presetListViewModel(int row) const
{
    if (row < 0 || row >= static_cast<int>(items.size()) || !items[static_cast<std::size_t>(row)]->child)
        throw std::out_of_range("DeviceListViewModel::presetListViewModel row out of range");
    return *items[static_cast<std::size_t>(row)]->child;
}

PresetListViewModel& DeviceListViewModel::currentPresetListViewModel() const
{
    return presetListViewModel(rowOf(presetBank.value));
}

void DeviceListViewModel::fillRow(int, bool selected, DeviceListItem& item,
                                  std::shared_ptr<DeviceListItemObject> object, bool)
{
    // The object goes first: the item rebuilds itself for it, and then takes on the selected look.
    item.object.set(std::move(object));
    item.selected.set(selected);
}

void DeviceListViewModel::selectionSetByList(const juce::SparseSet<int>& rows)
{
    // An empty or multiple selection names no single bank, so the current one stays.
    if (rows.size() != 1)
        return;
    const int row = rows[0];
    analytics::client().screen(row == 0 ? "My Amp Presets" : "Factory Presets");
    // Raised only around the set call, during which onBankChanged runs and reads it. Left on, it
    // would make a later automatic switch look like a click and load a preset.
    userBankChange = true;
    presetBank.set(row == 0 ? PresetBank::MyAmpPresets : PresetBank::FactoryPresets);
    userBankChange = false;
}

void DeviceListViewModel::onBankChanged(PresetBank bank)
{
    const int row = rowOf(bank);
    // Comes before the lastBank check so that the highlight is put right even when the bank itself
    // is unchanged.
    select(row, false);
    if (row == lastBank)
        return;
    const auto& list = presetListViewModel(row);
    const int selected = list.getSelectedRow();
    // A list without a selection reports -1 and falls back to the first preset, so -1 gives 0
    // while 4 stays 4.
    const int chosen = selected >= 0 ? selected : 0;
    if (bank == PresetBank::FactoryPresets)
    {
        // A list still without rows (no device yet) has nothing to audition.
        if (chosen < static_cast<int>(list.items.size()))
        {
            // A failed audition is logged and goes no further, so the bank change still completes
            // and lastBank is updated.
            try
            {
                signalChain.auditionFactoryPreset(chosen);
            }
            catch (const std::exception& e)
            {
                SEVO_LOG(spdlog::level::err, "kvex::sevo::ui::DeviceListViewModel::onBankChanged",
                         "Could not audition factory preset {}: {}", chosen, e.what());
            }
        }
    }
    else if (userBankChange && deviceState.connected.value)
    {
        // Only a click loads a slot. When the switch follows a connection or a report from the
        // amplifier, loading would replace the preset it is already playing.
        signalChain.loadPreset(chosen);
    }
    lastBank = row;
}

void DeviceListViewModel::subscribeToDevice()
{
    const auto device = manager.currentDevice().lock();
    if (!device)
        return;
    auto& observable = device->modelObservable();
    // Taking the new guard lets go of the previous device's model before this one is subscribed
    // to.
    modelListener = model::ObservableListenerGuard(observable, this);
    observable.subscribePresetListInfo(
        this, [this](const interface::PresetListInfo& info)
        { post([info](DeviceListViewModel& model) { model.onPresetListInfo(info); }); });
}

void DeviceListViewModel::onPresetListInfo(const interface::PresetListInfo& info)
{
    // An index of -1 names no slot and leaves the bank alone. Any other value means the amplifier
    // is on one of its own presets, so a shown factory bank gives way.
    if (static_cast<interface::AmpIndex>(info.currentPresetIndex) != -1 &&
        presetBank.value != PresetBank::MyAmpPresets)
        presetBank.set(PresetBank::MyAmpPresets);
}

void DeviceListViewModel::post(std::function<void(DeviceListViewModel&)> call)
{
    // The queued call holds only a weak token, so one that runs after the model is gone finds the
    // token expired and does nothing.
    std::weak_ptr<DeviceListViewModel*> token = alive;
    juce::MessageManager::callAsync(
        [token, call = std::move(call)]
        {
            if (const auto model = token.lock())
                call(**model);
        });
}

} // namespace kvex::sevo::ui
