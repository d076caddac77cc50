#pragma once

#include "application/root/RootLevelComponent.h"
#include "application/support/ScopedConnection.h"
#include "application/ui/firmware/FirmwareUpdateDialog.h"
#include "application/ui/shell/NativeDialogs.h"
#include "application/ui/shell/ShellCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

class App;

// The window's content: the root view with its menu bar, browser, chain and detail views, and the
// command target of the table around it (its keys work through the command manager's key mappings).
// The preset commands run the root view's preset flows.
class ShellRootView : public juce::Component, public juce::ApplicationCommandTarget
{
public:
    explicit ShellRootView(App& app);
    ~ShellRootView() override;

    void paint(juce::Graphics& g) override;
    void resized() override;

    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override;
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override;
    bool perform(const InvocationInfo& invocation) override;

    // Closes open popup menus, then the root view's dialog when its flags share a bit with `mask`.
    void dismissDialogsFor(int mask);

    RootLevelComponent& getRootView() { return rootView; }

    ShellCommands& getCommands() { return commands; }
    // The one firmware updater of the run; the quit waits while it writes an image.
    FirmwareUpdateDialog& getFirmwareUpdater() { return firmwareUpdater; }

private:
    CommandConditions conditions() const;
    void runCommand(CommandID id);

    App& app;
    JuceNativeDialogs nativeDialogs;
    ShellCommands commands;
    RootLevelComponent rootView;
    // Shows its dialogs through the root view's manager.
    FirmwareUpdateDialog firmwareUpdater;
    // Last: the settings' licence link opens the window of the commands above.
    ScopedConnection licensingConnection;
};

} // namespace kvex::sevo::ui
