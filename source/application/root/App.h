#pragma once

#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"
#include "application/model/BackupController.h"
#include "application/model/CorvaneConnect.h"
#include "application/model/DeviceState.h"
#include "application/model/Firmware.h"
#include "application/model/Navigation.h"
#include "application/model/PresetBankModel.h"
#include "application/model/PresetClipboard.h"
#include "application/model/RestoreController.h"
#include "application/model/SignalChain.h"
#include "application/platform/PowerManagement.h"
#include "application/ui/settings/Settings.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <chrono>

namespace kvex::sevo::ui
{

// The model root: builds every model, controller and service the views use, in a fixed order
// (each member is given members built before it), and takes them down in reverse. Reports the
// program's launch and quit, resynchronises the amplifier after a resume from sleep, and on quit
// disconnects a connected amplifier. Message thread only.
class App
{
public:
    // How long quitting waits for the device model to take in the disconnection.
    static constexpr std::chrono::seconds disconnectWait{2};

    App();
    virtual ~App();

    App(const App&) = delete;
    App& operator=(const App&) = delete;

    interface::SevoDeviceConnectionManager& connectionManager() { return connectionManager_; }
    DeviceState& deviceState() { return deviceState_; }
    AssetCatalog& assetCatalog() { return assetCatalog_; }
    DIRIExtensionManager& diriExtensionManager() { return diriExtensionManager_; }
    CorvaneConnect& corvaneConnect() { return corvaneConnect_; }
    Firmware& firmware() { return firmware_; }
    Navigation& navigation() { return navigation_; }
    PowerManagement& powerManagement() { return powerManagement_; }
    SignalChain& signalChain() { return signalChain_; }
    PresetBankModel& presetBankModel() { return presetBankModel_; }
    DeviceListViewModel& deviceListViewModel() { return deviceListViewModel_; }
    PresetClipboard& presetClipboard() { return presetClipboard_; }
    juce::ApplicationCommandManager& commandManager() { return commandManager_; }
    BackupController& backupController() { return backupController_; }
    // The cloud backups are the restore controller's.
    RestoreController& cloudBackup() { return restoreController_; }
    RestoreController& restoreController() { return restoreController_; }
    Settings& settings() { return settings_; }

    // The "Rescan" action: an amplifier seen only as an audio device, then amplifiers waiting in
    // firmware-update mode, each raise their own notice; otherwise connect as usual.
    bool rescan();
    // The host came back from sleep.
    void onResumed();

private:
    void disconnectOnQuit();
    void awaitDisconnection();

    interface::SevoDeviceConnectionManager connectionManager_;
    DeviceState deviceState_;
    AssetCatalog assetCatalog_;
    DIRIExtensionManager diriExtensionManager_;
    CorvaneConnect corvaneConnect_;
    Firmware firmware_;
    Navigation navigation_;
    PowerManagement powerManagement_;
    SignalChain signalChain_;
    PresetBankModel presetBankModel_;
    DeviceListViewModel deviceListViewModel_;
    PresetClipboard presetClipboard_;
    juce::ApplicationCommandManager commandManager_;
    BackupController backupController_;
    RestoreController restoreController_;
    Settings settings_;
};

} // namespace kvex::sevo::ui
