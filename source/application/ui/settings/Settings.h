#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Signal.h"
#include "application/ui/toolkit/SimpleListItemObject.h"
#include "application/ui/toolkit/SimpleListViewModel.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

class PresetBankModel;

// The model behind the settings screen: which page is open, the amplifier's USB gain and
// quick-access slots as it last reported them, the changes the user sends, and the requests the
// pages hand to the root view. Lives on the message thread; the amplifier's reports are re-posted
// there and do nothing once the model is gone.
class Settings : public SimpleListViewModel<SimpleListItemObject>
{
public:
    enum class Category
    {
        main = 0,
        quickAccess = 1,
        backupRestore = 2,
    };

    // A confirmation the root view asks for; its function runs when the user confirms.
    struct Prompt
    {
        std::string title;
        std::string message;
        std::string confirmText;
    };

    static constexpr float usbGainMin = -15.0f;
    static constexpr float usbGainMax = 15.0f;
    static constexpr float usbGainInterval = 0.5f;
    static constexpr std::size_t slotsPerBank = 4;
    // What `qaSlot` answers for a slot that does not exist.
    static constexpr std::size_t noPreset = static_cast<std::size_t>(-1);

    Settings(interface::SevoDeviceConnectionManager& connectionManager, PresetBankModel& presetBankModel);
    ~Settings() override;

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    ObservableProperty<Category> category{Category::main};
    // Every report of the amplifier, also one equal to the last.
    Signal<float> usbGainChanged;
    ObservableProperty<std::size_t> qaSlotCount{0};
    // The slots, or the names of the amplifier's presets, changed.
    Signal<> qaSlotsChanged;
    Signal<std::size_t> qaSlotClicked;
    // A quick-access change was sent and the amplifier has not reported its slots since.
    ObservableProperty<bool> qaSlotsPending{false};
    Signal<const Prompt&, const std::function<void()>&> prompt;
    Signal<> licensingRequested;

    float usbGain() const { return gain; }
    void setUsbGain(double gainDb);
    void setTunerActive(bool active);

    std::size_t qaSlot(std::size_t index) const;
    void setQASlot(std::size_t index, std::size_t presetIndex);
    void selectQASlot(std::size_t index);

    static std::string slotLetter(std::size_t index);
    static std::string slotLabel(std::size_t index);
    std::string qaSlotPresetLabel(std::size_t index) const;
    // "05: Clean" for preset index 4.
    static std::string formatPresetLabel(std::size_t presetIndex, const std::string& name);

private:
    void bindCategoryToSelection();
    void watchDevice();
    void takeUsbGain(float gainDb);
    void takeQASlots(std::vector<std::size_t> slots);

    float gain = 0.0f;
    std::vector<std::size_t> qaSlots;
    interface::SevoDeviceConnectionManager& manager;
    PresetBankModel& presetBank;
    // Posted calls check it: once it is gone, they do nothing.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    ScopedConnectionList connections;
    model::ObservableListenerGuard modelListener;
    // Declared after modelListener: its callback replaces that guard.
    model::ObservableListenerGuard connectionListener;
};

} // namespace kvex::sevo::ui
