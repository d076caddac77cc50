/*
 * Puts the root view into the window and connects it to the application's command manager. The
 * manager asks this view for its commands, and the view hands those calls to the shell commands
 * object. That object gets the current state through conditions() and sends back, through
 * runCommand(), the commands that act on the app's models or the preset flows. What it needs for
 * its own commands, such as error boxes, analytics and the about window, comes from the context
 * built here.
 */
#include "application/root/ShellRootView.h"

#include "application/model/BackupController.h"
#include "application/model/SignalChain.h"
#include "application/root/App.h"
#include "application/root/FirmwareCommands.h"
#include "application/ui/settings/SettingsFooter.h"
#include "application/ui/toolkit/AboutWindow.h"
#include "connect-client/analytics/Analytics.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"

#include <spdlog/spdlog.h>

#include <stdexcept>

namespace kvex::sevo::ui
{
namespace
{

// Called while the view is still being constructed, so the view is only captured here, for use
// when a callback runs. The callbacks hold references, so the context must not outlive the view or
// the app.
ShellCommands::Context makeContext(ShellRootView& view, App& app)
{
    ShellCommands::Context context;
    context.presetDocument = [&app]
    {
        nlohmann::json document;
        app.signalChain().active.value.signalChainModel.serialize(document);
        // Compact, single-line JSON. Bytes that are not valid UTF-8, in a preset name for
        // instance, are replaced; the default handler would throw.
        return document.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    };
    context.showError = [](const juce::String& title, const juce::String& message)
    {
        juce::NativeMessageBox::showMessageBoxAsync(juce::MessageBoxIconType::WarningIcon, title, message);
    };
    context.screenCentre = [&view]
    {
        return view.getScreenBounds().getCentre();
    };
    context.track = [](const std::string& name, const nlohmann::json& properties)
    {
        connect::SegmentClient::Properties values;
        for (const auto& [key, value] : properties.items())
            values[key] = value.is_string() ? value.get<std::string>() : value.dump();
        analytics::client().track(name, values);
    };
    // The updater is passed as a getter and so is fetched when needed, not while the view is under
    // construction.
    FirmwareCommands::install(context, app.firmware(),
                              [&view]() -> FirmwareUpdateDialog& { return view.getFirmwareUpdater(); });
    context.makeAboutWindow = [&app](juce::Point<int> centre) -> std::unique_ptr<juce::DocumentWindow>
    {
        return std::make_unique<AboutWindow>(centre.x, centre.y, app.assetCatalog(),
                                             std::make_unique<SettingsFooter>(app.settings()));
    };
    return context;
}

} // namespace

ShellRootView::ShellRootView(App& appToShow)
    : app(appToShow)
    , commands(nativeDialogs, makeContext(*this, appToShow))
    , rootView(appToShow)
    , firmwareUpdater(rootView.getDialogs(), rootView.getDialogFactory())
{
    setComponentID("RootView");
    // Set before the registration below, because registering makes the manager ask this target for
    // its commands and their info straight away.
    commands.setConditions([this] { return conditions(); });
    commands.setCommandRunner([this](CommandID id) { runCommand(id); });
    addAndMakeVisible(rootView);

    auto& manager = app.commandManager();
    manager.registerAllCommandsForTarget(this);
    manager.setFirstCommandTarget(this);
    // Key presses that reach this view are matched against the manager's shortcuts; the view must
    // accept keyboard focus to receive them.
    addKeyListener(manager.getKeyMappings());
    setWantsKeyboardFocus(true);
    licensingConnection = app.settings().licensingRequested.connect([this] { commands.showLicences(); });
}

// The manager belongs to the app and keeps plain pointers, so the view takes itself out as first
// target; otherwise the next command would go to a destroyed object.
ShellRootView::~ShellRootView()
{
    removeKeyListener(app.commandManager().getKeyMappings());
    app.commandManager().setFirstCommandTarget(nullptr);
}

void ShellRootView::paint(juce::Graphics& g)
{
    g.fillAll(juce::Colour(0xff1e2021));
}

void ShellRootView::resized()
{
    rootView.setBounds(getLocalBounds());
}

void ShellRootView::getAllCommands(juce::Array<juce::CommandID>& ids)
{
    commands.getAllCommands(ids);
}

void ShellRootView::getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info)
{
    commands.getCommandInfo(id, info);
}

bool ShellRootView::perform(const InvocationInfo& invocation)
{
    return commands.perform(invocation.commandID);
}

void ShellRootView::dismissDialogsFor(int mask)
{
    rootView.dismissDialogsFor(mask);
}

// A fresh snapshot of the models on each call. Nothing is cached, so the answer is right only for
// the moment of asking.
CommandConditions ShellRootView::conditions() const
{
    CommandConditions c;
    const auto& state = app.deviceState();
    const auto& chain = app.signalChain();
    c.connected = state.connected.value;
    c.modal = state.modalState.value.active;
    c.settings = app.navigation().view.value == Navigation::View::Settings;
    c.canSave = chain.canSave.value;
    c.canClear = chain.canClear.value;
    c.canRename = chain.canRename.value;
    c.canDuplicate = chain.canDuplicate.value;
    c.canUndo = chain.canUndo.value;
    c.canRedo = chain.canRedo.value;
    c.canPaste = app.presetClipboard().canPaste.value;
    return c;
}

// Handled commands return from their case; those that break reach the warning at the end. There is
// no default case, so a compiler can point out a command added to the enum but not here.
void ShellRootView::runCommand(CommandID id)
{
    switch (id)
    {
    case connectAmp:
        app.deviceState().connect();
        return;
    case disconnectAmp:
        app.deviceState().disconnect();
        return;
    case savePreset:
        app.signalChain().savePreset();
        return;
    case login:
        app.corvaneConnect().login();
        return;
    case logout:
        app.corvaneConnect().logout();
        return;
    case undo:
    case redo:
        // Locking keeps the device alive for the call. With no current device, undo and redo do
        // nothing.
        if (const auto device = app.connectionManager().currentDevice().lock())
        {
            if (id == undo)
                device->undo();
            else
                device->redo();
        }
        return;
    case clearPreset:
        // Clears the preset at the index that is active when the command runs.
        rootView.getPresetFlows().clearPresetAt(app.signalChain().activeIndex.value);
        return;
    case renamePreset:
        rootView.getPresetFlows().renamePreset();
        return;
    case newPreset:
        rootView.getPresetFlows().newPreset();
        return;
    case copyPreset:
        rootView.getPresetFlows().copyPresets();
        return;
    case pastePreset:
        rootView.getPresetFlows().pastePresets();
        return;
    case duplicatePresetToMyAmp:
        rootView.getPresetFlows().duplicatePreset();
        return;
    case backup:
        app.backupController().requestBackup();
        return;
    case updateFirmware:
    case browseFirmware:
    case exportPreset:
    case about:
        break;
    }
    // The shell's commands carry these out themselves.
    spdlog::warn("Command {} reached the root view's runner", static_cast<int>(id));
}

} // namespace kvex::sevo::ui
