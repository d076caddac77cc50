#pragma once

#include "application/ui/shell/CommandID.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>

namespace kvex::sevo::ui
{

// What the commands' enabled states depend on, read from the models when JUCE asks.
struct CommandConditions
{
    bool connected = false;
    // The amplifier reports a modal activity (synchronisation, backup, tuner).
    bool modal = false;
    // The settings page shows.
    bool settings = false;
    bool canSave = false;
    bool canClear = false;
    // The signal chain's rename and duplicate flags (a preset of the amplifier is shown).
    bool canRename = false;
    bool canDuplicate = false;
    bool canUndo = false;
    bool canRedo = false;
    bool canPaste = false;
};

// The command table: names, descriptions, categories, default keys and enabling rules.
class CommandTable
{
public:
    static constexpr std::size_t commandCount = 18;

    // In the order the command target lists them.
    static const std::array<CommandID, commandCount>& allCommands();
    static void getAllCommands(juce::Array<juce::CommandID>& commands);

    // Fills the info of a command of the table; false (info untouched) for any other id.
    static bool fillInfo(juce::CommandID id, const CommandConditions& conditions,
                         juce::ApplicationCommandInfo& info);
    static bool isEnabled(CommandID id, const CommandConditions& conditions);
};

} // namespace kvex::sevo::ui
