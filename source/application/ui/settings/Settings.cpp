/*
 * Stands between the amplifier, the preset bank and the settings pages. Device callbacks copy what
 * they need and post it to the message thread, where the take functions store it and then signal
 * the pages. Changes from the user go straight to the current device and are not stored here: the
 * stored gain and slots change only when the device reports them. Each new connection makes the
 * model watch the device the manager then holds.
 */
#include "application/ui/settings/Settings.h"

#include "application/model/PresetBankModel.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include <juce_events/juce_events.h>

#include <array>
#include <iomanip>
#include <sstream>
#include <utility>

namespace kvex::sevo::ui
{
namespace
{
constexpr std::array<const char*, 2> rowTitles{"Corvane Connect", "Backup and Restore"};
constexpr int categoryCount = 3;

// Runs the work on the message thread while the token's owner lives.
template <typename Work>
void post(std::weak_ptr<int> token, Work work)
{
    // The closure is mutable so that the work can move out of its own captures, as the slots
    // report does.
    juce::MessageManager::callAsync(
        [token = std::move(token), work = std::move(work)]() mutable
        {
            // This lock only tests whether the owner is alive and is released before the work
            // runs, so the owner must be destroyed on the message thread too.
            if (token.lock())
                work();
        });
}
} // namespace

Settings::Settings(interface::SevoDeviceConnectionManager& connectionManager,
                   PresetBankModel& presetBankModel)
    : manager(connectionManager)
    , presetBank(presetBankModel)
    , connectionListener(connectionManager.connectionObservable(), this)
{
    for (const auto* title : rowTitles)
        items.push_back(std::make_shared<SimpleListItemObject>(SimpleListItemObject{title}));
    modelChanged.emit();
    // Nothing in this class listens to the selection yet, so this first one does not pass through
    // the handlers bound next.
    select(static_cast<int>(category.value), true);
    bindCategoryToSelection();

    // The callbacks hold the token weakly; a shared copy in them would keep it alive after the
    // model is gone.
    std::weak_ptr<int> token = alive;
    auto& observable = manager.connectionObservable();
    // Replays true at once: the device the manager holds from the start is watched from here on.
    observable.subscribeConnectionActive(this,
                                         [this, token](const bool& active)
                                         {
                                             if (active)
                                                 post(token, [this] { watchDevice(); });
                                         });
    // After a disconnect no slots report may follow to clear the pending mark, so it is cleared
    // here.
    observable.subscribeDeviceDisconnected(this, [this, token](const interface::DeviceInfo&)
                                           { post(token, [this] { qaSlotsPending.set(false); }); });

    // Preset names are looked up in the bank on each request, so a page must ask again when the
    // bank changes, even if the slots did not.
    connections +=
        presetBank.presetsChanged.connect([this](const PresetBankModel::Presets&) { qaSlotsChanged.emit(); });
}

Settings::~Settings() = default;

void Settings::bindCategoryToSelection()
{
    connections += category.connect([this](const Category& open) { select(static_cast<int>(open), true); });
    connections += selectedRowChanged.connect(
        [this](int row, bool, bool)
        {
            // A row outside 0 to 2, such as -1, matches no Category and leaves the open page as it
            // is.
            if (row >= 0 && row < categoryCount)
                category.set(static_cast<Category>(row));
        });
}

void Settings::watchDevice()
{
    // The device may have gone between the post and this call; the next active connection then
    // starts the watch again.
    const auto device = manager.currentDevice().lock();
    if (!device)
        return;
    auto& observable = device->modelObservable();
    // The guard for this device takes the place of the former one before anything subscribes.
    modelListener = model::ObservableListenerGuard(observable, this);
    std::weak_ptr<int> token = alive;
    observable.subscribeUsbGain(this, [this, token](const float& gainDb)
                                { post(token, [this, gainDb] { takeUsbGain(gainDb); }); });
    observable.subscribeQASlots(
        this,
        [this, token](const interface::QASlots& reported)
        {
            // Copied here because the posted call runs after this callback has returned, when the
            // reference may no longer be valid.
            std::vector<std::size_t> slots(reported.slots.begin(), reported.slots.end());
            post(token, [this, slots = std::move(slots)]() mutable { takeQASlots(std::move(slots)); });
        });
}

void Settings::takeUsbGain(float gainDb)
{
    gain = gainDb;
    usbGainChanged.emit(gainDb);
}

void Settings::takeQASlots(std::vector<std::size_t> slots)
{
    // Stored before anything is signalled, so a handler that calls qaSlot already reads the new
    // slots.
    qaSlots = std::move(slots);
    qaSlotCount.set(qaSlots.size());
    qaSlotsChanged.emit();
    qaSlotsPending.set(false);
}

void Settings::setUsbGain(double gainDb)
{
    if (const auto device = manager.currentDevice().lock())
        device->setUsbGain(gainDb);
}

void Settings::setTunerActive(bool active)
{
    analytics::client().track(active ? "Tuner Activated" : "Tuner Deactivated", {});
    if (const auto device = manager.currentDevice().lock())
        device->setTunerEnabled(active);
}

std::size_t Settings::qaSlot(std::size_t index) const
{
    return index < qaSlots.size() ? qaSlots[index] : noPreset;
}

void Settings::setQASlot(std::size_t index, std::size_t presetIndex)
{
    if (index >= qaSlots.size())
        return;
    // The device takes the whole list, so one entry is replaced in a copy: slots 0, 1, 2, 3 with
    // index 2 set to 7 are sent as 0, 1, 7, 3.
    std::vector<interface::AmpIndex> wanted(qaSlots.begin(), qaSlots.end());
    wanted[index] = static_cast<interface::AmpIndex>(presetIndex);
    const auto device = manager.currentDevice().lock();
    if (!device)
        return;
    device->setQASlots(wanted);
    // Reports are posted, so even one made during the call above is taken after this line and
    // still clears the mark.
    qaSlotsPending.set(true);
}

void Settings::selectQASlot(std::size_t index)
{
    // Posted, so the click handler returns before the root view runs its dialog.
    post(alive, [this, index] { qaSlotClicked.emit(index); });
}

std::string Settings::slotLetter(std::size_t index)
{
    static constexpr std::array<const char*, slotsPerBank> letters{"A", "B", "C", "D"};
    return letters[index % slotsPerBank];
}

std::string Settings::slotLabel(std::size_t index)
{
    // Index 5 gives 5 / 4 + 1 = 2 and 5 % 4 = 1, hence "BANK 2: B".
    return "BANK " + std::to_string(index / slotsPerBank + 1) + ": " + slotLetter(index);
}

std::string Settings::qaSlotPresetLabel(std::size_t index) const
{
    const auto preset = qaSlot(index);
    const auto& presets = presetBank.presets();
    // The bank may hold fewer presets than a slot refers to; the label is then empty.
    if (preset == noPreset || preset >= presets.size())
        return {};
    return formatPresetLabel(preset, presets[preset].presetInfo().displayName());
}

std::string Settings::formatPresetLabel(std::size_t presetIndex, const std::string& name)
{
    std::ostringstream text;
    // The width is a minimum and applies to the number alone: index 99 gives "100: " before the
    // name.
    text << std::setw(2) << std::setfill('0') << presetIndex + 1 << ": " << name;
    return text.str();
}

} // namespace kvex::sevo::ui
