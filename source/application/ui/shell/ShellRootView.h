#pragma once

#include "ui/shell/MenuBar.h"
#include "ui/shell/NativeDialogs.h"
#include "ui/shell/ShellCommands.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

class App;

// The window's content until the full root view takes its place: the menu bar over an empty
// area, the command target of the table (its keys work through the command manager's key
// mappings), and the dialog closing the window's controller asks for.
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

    // Closes open popup menus (the dialogs come with the full root view).
    void dismissDialogsFor(int mask);

    MenuBar& getMenuBar() { return menuBar; }
    ShellCommands& getCommands() { return commands; }

private:
    CommandConditions conditions() const;
    void runCommand(CommandID id);

    App& app;
    JuceNativeDialogs nativeDialogs;
    ShellCommands commands;
    MenuBar menuBar;
};

} // namespace kvex::sevo::ui
