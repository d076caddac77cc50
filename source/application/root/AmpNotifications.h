#pragma once

#include "application/support/ScopedConnectionList.h"
#include "sevo-sdk/model/ModalState.h"

#include <functional>
#include <memory>

namespace kvex::sevo::ui
{

class App;
class RootLevelComponent;

// What the root view shows when something happens to the amplifier, its firmware, a backup, a
// restore, the settings or the web account: status overlays, canned dialogs with their answers,
// confirmations and errors, with their usage reports. Lives on the message thread, except that the
// firmware model's signals may arrive on any thread: those reactions post their dialogs.
class AmpNotifications
{
public:
    static constexpr const char* keepConnectedText =
        "This may take a few minutes. Please do not disconnect from your amp or the internet.";
    static constexpr const char* backupFailedText =
        "Something went wrong during the backup process. Please check your USB and internet connections "
        "and try again.";
    static constexpr const char* restoreFailedText =
        "Something went wrong during the restore process. Please check your USB and internet connections "
        "and try again.";
    static constexpr const char* deleteFailedText =
        "Something went wrong during the delete process. Please check your internet connection and try "
        "again.";
    static constexpr const char* multipleAmpsText =
        "Only 1 amplifer may be upgraded at once.\n\nPlease disconnect all other amplifiers to perform a "
        "firmware upgrade.";

    // Connects to the model root's signals at once.
    AmpNotifications(App& app, RootLevelComponent& root);
    ~AmpNotifications();

    AmpNotifications(const AmpNotifications&) = delete;
    AmpNotifications& operator=(const AmpNotifications&) = delete;

    // How to power the amplifier on in firmware-update mode.
    void showFirmwareModeInstructions();
    // Asks for the new backup's name, then starts it.
    void showBackupName();

private:
    void connectDevice();
    void connectFirmware();
    void connectBackups();
    void connectSettings();

    void showStatusOverlay(const interface::ModalState& state);
    void onConnected(bool connected);
    void onDeviceLost();
    void showDeviceChooser();
    void onNoDeviceFound();
    void onBackupRequested();
    // A firmware notice whose two buttons both open the support page.
    void showSupportNotice(int type);
    bool updateRequired() const;
    // Runs the call on the message thread unless this object is gone by then; any thread.
    void post(std::function<void(AmpNotifications&)> call);

    App& app;
    RootLevelComponent& root;
    // Posted calls hold it weakly.
    std::shared_ptr<AmpNotifications*> alive = std::make_shared<AmpNotifications*>(this);
    // Last: ends before everything its slots use.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
