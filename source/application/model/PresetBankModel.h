#pragma once

#include "application/model/PresetBank.h"
#include "application/support/Signal.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <memory>
#include <vector>

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

// The amplifier's preset list as the device model last published it, kept on the message thread,
// and the presets of either bank of the browser.
class PresetBankModel
{
public:
    using Presets = std::vector<model::SignalChainModel>;

    explicit PresetBankModel(interface::SevoDeviceConnectionManager& connectionManager);
    ~PresetBankModel();

    PresetBankModel(const PresetBankModel&) = delete;
    PresetBankModel& operator=(const PresetBankModel&) = delete;

    // Emitted with the mirror after it was replaced.
    Signal<const Presets&> presetsChanged;

    // The mirror, in slot order; empty until the first list arrives and after a disconnection.
    const Presets& presets() const { return mirror; }

    // A copy of the bank's presets: the mirror, or the current device's factory presets (none
    // without a device). Throws the device's std::runtime_error when it has no factory presets.
    Presets presetsForBank(PresetBank bank) const;

private:
    void subscribeToDevice();
    void replace(Presets presets);

    Presets mirror;
    interface::SevoDeviceConnectionManager& manager;
    // Checked by every re-posted call: once it is gone, they do nothing.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    model::ObservableListenerGuard modelListener;
    // Declared after modelListener: its callback replaces that guard.
    model::ObservableListenerGuard connectionListener;
};

} // namespace kvex::sevo::ui
