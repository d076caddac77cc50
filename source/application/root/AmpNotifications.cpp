/*
 * Turns the signals of the app's device, backup, restore, firmware and settings objects into
 * dialogs and overlays on the root view. The constructor connects the signals, and the handlers
 * show, replace or close what is on screen. Answers arrive later in callbacks; those that need
 * this object hold a weak reference to alive and do nothing once it is gone. Firmware signals may
 * come from any thread, so their notices go through post to the message thread.
 */
#include "application/root/AmpNotifications.h"

#include "application/root/App.h"
#include "application/root/RootLevelComponent.h"
#include "application/ui/dialogs/BackupDialogComponent.h"
#include "application/ui/dialogs/ConnectionDialogComponent.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/settings/RestoreDetail.h"
#include "application/ui/shell/CommandID.h"
#include "application/ui/toolkit/DialogResult.h"
#include "connect-client/analytics/Analytics.h"

#include <spdlog/spdlog.h>

#include <utility>

namespace kvex::sevo::ui
{
namespace
{
using interface::ModalState;
using Callback = DialogComponentManager::Callback;

// Answers 100 and 101 of the firmware notices both lead to the support page.
constexpr bool eitherButton(int result)
{
    // Other results, such as close or dismissed, give false.
    return result == DialogResult::confirm || result == DialogResult::secondary;
}

void track(const std::string& name, connect::SegmentClient::Properties properties = {})
{
    analytics::client().track(name, std::move(properties));
}
} // namespace

AmpNotifications::AmpNotifications(App& model, RootLevelComponent& rootView)
    : app(model)
    , root(rootView)
{
    connectDevice();
    connectBackups();
    connectFirmware();
    connectSettings();
    connections += app.corvaneConnect().authFailed.connect([this](const std::string& text)
                                                           { root.showError("Corvane Connect", text); });
}

AmpNotifications::~AmpNotifications() = default;

// Can be called from any thread. Only the weak token and the call travel with the message, so a
// call still queued when this object is destroyed is dropped.
void AmpNotifications::post(std::function<void(AmpNotifications&)> call)
{
    std::weak_ptr<AmpNotifications*> token = alive;
    juce::MessageManager::callAsync(
        [token, call = std::move(call)]
        {
            // Destroyed only on the message thread: alive here means alive for the whole call.
            if (const auto self = token.lock())
                call(**self);
        });
}

// Everything but a plain compatible counts, not just a known mismatch. While it is true, the
// "Connected" confirmation and the lost-device dialog are held back.
bool AmpNotifications::updateRequired() const
{
    return app.firmware().compatible.value != Firmware::Compatible::compatible;
}

void AmpNotifications::connectDevice()
{
    auto& device = app.deviceState();
    connections += device.modalState.connect([this](const ModalState& state) { showStatusOverlay(state); });
    // A false value also arrives when the choice ended elsewhere, so a chooser that is still open
    // is closed here.
    connections += device.chooseDevice.connect(
        [this](bool choose)
        {
            if (choose)
                showDeviceChooser();
            else
                root.dismissDialogsFor(DismissFlag::deviceChooser);
        });
    // The end of a synchronisation is a success only if the amplifier is still connected; one cut
    // short by a lost link must not announce "Connected".
    connections += device.synchronising.connect(
        [this](bool synchronising)
        {
            if (!synchronising && app.deviceState().connected.value && !updateRequired())
                root.showConfirmation("Connected");
        });
    // Only the end is handled, and it closes the current dialog; the start shows nothing here.
    connections += device.resynchronising.connect(
        [this](bool resynchronising)
        {
            if (!resynchronising)
                root.dismissDialog();
        });
    connections += device.deviceOpen.connect(
        [this](bool open)
        {
            // A link that closes before the amplifier counted as connected is lost as well.
            if (!open && !app.deviceState().connected.value)
                onDeviceLost();
        });
    connections += device.connected.connect([this](bool connected) { onConnected(connected); });
    // Shows the same text as onConnected, so the overlay reads alike on a first connection and on
    // a new attempt.
    connections += device.reconnecting.connect([this] { root.showProgress("Connecting..."); });
    connections += device.noDeviceFound.connect([this] { onNoDeviceFound(); });
}

// The context is read in two ways. With an active state it picks the overlay to show, and contexts
// without a case of their own get "Syncing..."; with an inactive state it decides whether the
// overlay closes or stays.
void AmpNotifications::showStatusOverlay(const ModalState& state)
{
    if (state.active)
    {
        switch (state.context)
        {
        case ModalState::backupBegin:
            root.showProgress("Backup in Progress", keepConnectedText);
            return;
        case ModalState::restoreBegin:
            return; // the restore shows its own overlay
        case ModalState::tunerEnable:
        {
            RootLevelComponent::Progress tuner;
            tuner.status = "Tuner is active!";
            tuner.icon = app.assetCatalog().drawable("icontuneractive");
            tuner.buttonText = "Deactivate";
            // The overlay can outlast this object, so its button gets the token and not this.
            std::weak_ptr<AmpNotifications*> token = alive;
            tuner.onResult = [token](int result, std::shared_ptr<DialogComponent>)
            {
                // Only the "Deactivate" button acts, and it just switches the tuner off. The
                // overlay itself is closed by showStatusOverlay when an inactive state with the
                // tuner's context arrives.
                if (const auto self = token.lock(); self && result == DialogResult::secondary)
                    (*self)->app.settings().setTunerActive(false);
            };
            root.showProgress(std::move(tuner));
            return;
        }
        case ModalState::factoryRestoreBegin:
            root.showProgress("Restore in Progress");
            return;
        default:
            root.showProgress("Syncing...");
            return;
        }
    }
    switch (state.context)
    {
    case ModalState::syncEnd:
    case ModalState::backupEnd:
    case ModalState::restoreEnd:
    case ModalState::factoryRestoreEnd:
        return; // the overlay stays until the next event replaces or closes it
    // Covers the contexts that no later event follows up, such as the end of tunerEnable; without
    // it their overlay would stay on screen.
    default:
        root.dismissDialog();
    }
}

void AmpNotifications::onConnected(bool connected)
{
    // The signal reports both directions, and false takes the same path as a link that closes
    // before the amplifier counted as connected.
    if (!connected)
    {
        onDeviceLost();
        return;
    }
    // Shown again with the first chain the amplifier publishes.
    root.getOverview().setVisible(false);
    // Remains until a later event replaces it, for instance the "Connected" confirmation at the
    // end of synchronising.
    root.showProgress("Connecting...");
}

// Reached from two signals: connected turning false, and deviceOpen turning false while connected
// is false. The tracking and the end of previewing happen in every case; only the dialog depends
// on the firmware.
void AmpNotifications::onDeviceLost()
{
    track("Selected Device Disconnected",
          {{"device_name", app.deviceState().connectedDevice.value.displayName}});
    // With firmware that does not match, a rescan offer would compete with the firmware notice, so
    // the dialog is left out.
    if (!updateRequired())
    {
        std::weak_ptr<AmpNotifications*> token = alive;
        root.showDialog(18,
                        [token](int result, std::shared_ptr<DialogComponent>)
                        {
                            // Locked for the rest of the callback, and tested before the result
                            // because the dialog may be answered after this object is gone.
                            const auto self = token.lock();
                            if (!self || result != DialogResult::confirm)
                                return;
                            track("Rescan Clicked", {{"from", "dialog"}});
                            (*self)->app.rescan();
                        });
    }
    // Done outside the condition, so a preview does not stay marked as running on a device that is
    // gone.
    app.signalChain().previewing.set(false);
}

// Confirm selects the highlighted device and secondary ends the choice without one. Any other
// result returns early and leaves chooseDevice as it was.
void AmpNotifications::showDeviceChooser()
{
    std::weak_ptr<AmpNotifications*> token = alive;
    root.showDialog(16,
                    [token](int result, std::shared_ptr<DialogComponent> dialog)
                    {
                        const auto self = token.lock();
                        if (!self || (result != DialogResult::confirm && result != DialogResult::secondary))
                            return;
                        auto& state = (*self)->app.deviceState();
                        if (result == DialogResult::confirm)
                        {
                            // The cast gives null for a missing dialog or one of another type.
                            // Nothing is selected then, but the choice is still ended below.
                            const auto* chooser = dynamic_cast<ConnectionDialogComponent*>(dialog.get());
                            if (const auto chosen = chooser ? chooser->getSelectedDevice() : nullptr)
                            {
                                // Copied before the selection, so the name is still there for
                                // tracking whatever selectDevice does to the device list.
                                const auto info = *chosen;
                                state.selectDevice(info);
                                track("Device Selected",
                                      {{"device_name", info.displayName}, {"selection_mode", "manual"}});
                            }
                        }
                        // Told even when already false, so every view that waits on the choice
                        // hears that it ended.
                        state.chooseDevice.value = false;
                        // Emitted by hand after the direct write to value. The handler in
                        // connectDevice hears it too and dismisses the chooser.
                        state.chooseDevice.changed.emit(state.chooseDevice.value);
                    });
}

// Dialog 31 leads on to the firmware mode instructions or is closed by its own callback. Dialogs
// 23, 24 and 31 are the ones shown with a last argument of false, and in each of them the callback
// calls dismissDialog or shows the next dialog.
void AmpNotifications::onNoDeviceFound()
{
    std::weak_ptr<AmpNotifications*> token = alive;
    root.showDialog(
        31,
        [token](int result, std::shared_ptr<DialogComponent>)
        {
            const auto self = token.lock();
            if (!self)
                return;
            // Confirm does not dismiss anything first, because the instructions are shown next.
            // Results other than the three named here are ignored.
            if (result == DialogResult::confirm)
                (*self)->showFirmwareModeInstructions();
            else if (result == DialogResult::secondary || result == DialogResult::close)
                (*self)->root.dismissDialog();
        },
        false);
    // Runs as soon as the dialog is requested, without waiting for the answer.
    app.deviceListViewModel().presetBank.set(PresetBank::MyAmpPresets);
}

// Second step of the dialogs for a missing device and for a required amplifier update.
void AmpNotifications::showFirmwareModeInstructions()
{
    std::weak_ptr<AmpNotifications*> token = alive;
    root.showDialog(
        24,
        [token](int result, std::shared_ptr<DialogComponent>)
        {
            const auto self = token.lock();
            // A dismissed result ends here. Every other one closes the dialog below, and secondary
            // opens the support page before that.
            if (!self || result == DialogResult::dismissed)
                return;
            if (result == DialogResult::secondary)
                (*self)->root.openSupportPage();
            (*self)->root.dismissDialog();
        },
        false);
}

// None of these handlers touches the root view directly: each posts its notice and shows it from
// the message loop. Where the connection has to end, it is ended before the post, so the amplifier
// is not kept waiting for a busy message thread.
void AmpNotifications::connectFirmware()
{
    auto& firmware = app.firmware();
    // Any thread: the amplifier goes at once, the notice follows on the message thread.
    connections += firmware.ampUpdateRequired.connect(
        [this]
        {
            app.connectionManager().disconnect();
            // The lambda captures nothing and is given the object by post, so it cannot use one
            // that has been destroyed.
            post(
                [](AmpNotifications& self)
                {
                    // Taken anew for the dialog: post guarantees the object only while this call
                    // runs, and the answer comes later.
                    std::weak_ptr<AmpNotifications*> token = self.alive;
                    self.root.showDialog(
                        23,
                        [token](int result, std::shared_ptr<DialogComponent>)
                        {
                            const auto owner = token.lock();
                            if (!owner)
                                return;
                            auto& notifications = **owner;
                            // Confirm goes on to the instructions, which take over the screen.
                            // Secondary opens the support page and closes the dialog; close only
                            // closes it.
                            if (result == DialogResult::confirm)
                                notifications.showFirmwareModeInstructions();
                            else if (result == DialogResult::secondary || result == DialogResult::close)
                            {
                                if (result == DialogResult::secondary)
                                    notifications.root.openSupportPage();
                                notifications.root.dismissDialog();
                            }
                        },
                        false);
                });
        });
    connections += firmware.appUpdateRequired.connect(
        [this]
        {
            // Same order as for the amplifier update: the connection goes first, then the notice.
            // This one has no instructions to lead to, so the shared support notice is enough.
            app.connectionManager().disconnect();
            post([](AmpNotifications& self) { self.showSupportNotice(25); });
        });
    connections += firmware.unsupportedDevice.connect(
        [this](interface::Device kind)
        {
            // An unknown device gets notice 30 and a recognised but unsupported one notice 29. The
            // number is worked out before posting, so the message carries only an int.
            const int type = kind == interface::Device::Unknown ? 30 : 29;
            post([type](AmpNotifications& self) { self.showSupportNotice(type); });
        });
    // An available update is optional, so the connection stays up here, unlike in the two cases
    // where an update is required.
    connections += firmware.updateAvailable.connect(
        [this]
        {
            post(
                [](AmpNotifications& self)
                {
                    std::weak_ptr<AmpNotifications*> token = self.alive;
                    self.root.showDialog(26,
                                         [token](int result, std::shared_ptr<DialogComponent>)
                                         {
                                             // Any answer but confirm leaves the firmware as it
                                             // is. The true argument makes JUCE run the command
                                             // later from the message loop, after this callback
                                             // has returned.
                                             if (const auto owner = token.lock();
                                                 owner && result == DialogResult::confirm)
                                                 (*owner)->app.commandManager().invokeDirectly(
                                                     CommandID::updateFirmware, true);
                                         });
                });
        });
    connections += firmware.multipleUpdateDevices.connect(
        [this] {
            post([](AmpNotifications& self)
                 { self.root.showError("Multiple Amps Connected", multipleAmpsText); });
        });
}

// Shared by notices 25, 29 and 30, which differ only in their number. Either button opens the
// support page and any other result does nothing.
void AmpNotifications::showSupportNotice(int type)
{
    std::weak_ptr<AmpNotifications*> token = alive;
    root.showDialog(type,
                    [token](int result, std::shared_ptr<DialogComponent>)
                    {
                        if (const auto self = token.lock(); self && eitherButton(result))
                            (*self)->root.openSupportPage();
                    });
}

// The finished signals carry an exception pointer that is null on success. On failure the user
// sees a fixed text with the exception passed along to showError, while tracking gets the fixed
// text alone.
void AmpNotifications::connectBackups()
{
    connections += app.backupController().backupRequested.connect([this] { onBackupRequested(); });
    connections += app.backupController().backupFinished.connect(
        [this](std::exception_ptr error)
        {
            // Returns after the error, so a failed backup is not also tracked and confirmed as
            // completed.
            if (error)
            {
                track("Backup Failed", {{"message", backupFailedText}});
                root.showError("Backup Failed", backupFailedText, error);
                return;
            }
            track("Backup Completed");
            root.showConfirmation("Backup Successful!");
        });

    auto& restore = app.restoreController();
    connections += restore.restoreStarted.connect(
        [this]
        {
            track("Restore Started");
            // This is the overlay that showStatusOverlay relies on when it shows nothing for
            // restoreBegin.
            root.showProgress("Restore in Progress", keepConnectedText);
        });
    connections += restore.restoreFinished.connect(
        [this](std::exception_ptr error)
        {
            if (error)
            {
                track("Restore Failed", {{"message", restoreFailedText}});
                root.showError("Restore Failed", restoreFailedText, error);
                return;
            }
            track("Restore Completed");
            root.showConfirmation("Restore Successful!");
        });
    // Deleting follows the same pattern of progress and outcome as restoring, but is not tracked.
    connections += restore.deleteStarted.connect([this] { root.showProgress("Delete in Progress"); });
    connections += restore.deleteFinished.connect(
        [this](std::exception_ptr error)
        {
            if (error)
                root.showError("Delete Failed", deleteFailedText, error);
            else
                root.showConfirmation("Delete Successful!");
        });
}

// Unsaved changes matter only with a connected amplifier and an edited preset; otherwise the name
// dialog comes at once.
void AmpNotifications::onBackupRequested()
{
    if (!app.deviceState().connected.value || !app.signalChain().presetEdited.value)
    {
        showBackupName();
        return;
    }
    std::weak_ptr<AmpNotifications*> token = alive;
    // Runs after the question has been answered, so it goes through the token as the dialog
    // callbacks do.
    const auto next = [token]
    {
        if (const auto self = token.lock())
            (*self)->showBackupName();
    };
    // The same continuation is passed twice, so the backup goes on to the name dialog by whichever
    // of the two is called.
    root.askUnsavedChanges(next, next);
}

// Last step before the backup: nothing is started or tracked until the name is confirmed, so
// cancelling here leaves no trace.
void AmpNotifications::showBackupName()
{
    DialogOptions options;
    // The current time serves as the dialog's heading, and again below as the backup's name if the
    // dialog cannot supply one.
    options.heading = DialogFactory::nowTimestamp();
    std::weak_ptr<AmpNotifications*> token = alive;
    root.showDialog(22, options,
                    [token](int result, std::shared_ptr<DialogComponent> dialog)
                    {
                        const auto self = token.lock();
                        if (!self || result != DialogResult::confirm)
                            return;
                        track("Backup Started");
                        // Shows once the dialog manager has finished with the name dialog.
                        (*self)->post([](AmpNotifications& owner)
                                      { owner.root.showProgress("Backing up..."); });
                        // The cast gives null if the dialog is missing or of another type; the
                        // backup then still starts, named after the current time.
                        const auto* named = dynamic_cast<BackupDialogComponent*>(dialog.get());
                        (*self)->app.backupController().startBackup(named ? named->getBackupName()
                                                                          : DialogFactory::nowTimestamp());
                    });
}

void AmpNotifications::connectSettings()
{
    auto& settings = app.settings();
    // One signal drives both ends of the overlay: true shows it, and false closes it whether or
    // not the saving succeeded.
    connections += settings.qaSlotsPending.connect(
        [this](bool saving)
        {
            if (saving)
                root.showProgress("Saving...");
            else
                root.dismissDialog();
        });
    // Lets the settings ask a question without knowing about dialogs: they supply the words and
    // the action, and this handler supplies the dialog.
    connections += settings.prompt.connect(
        [this](const Settings::Prompt& prompt, const std::function<void()>& action)
        {
            DialogOptions options;
            options.heading = prompt.title;
            // The backup's title stands out in the middle line of the message.
            options.attributedBody = RestoreDetail::promptText(prompt.message);
            options.buttonText = prompt.confirmText;
            // The action is captured by value because the signal's reference may not last until
            // the user answers. No token is needed, as the callback does not use this object.
            root.showDialog(20, options,
                            [action](int result, std::shared_ptr<DialogComponent>)
                            {
                                // Only confirm runs the action, and an empty one is allowed: the
                                // prompt then simply closes.
                                if (result == DialogResult::confirm && action)
                                    action();
                            });
        });
}

} // namespace kvex::sevo::ui
