/*
 * Describes the editor's commands to JUCE from one static table and decides, from a snapshot of
 * conditions, which of them are enabled. JUCE first collects the ids through getAllCommands, then
 * asks for each one through fillInfo, which looks up the entry, copies its texts and keys, and
 * takes the active flag from isEnabled. Nothing here changes after the tables are built, so a
 * changed condition shows only when the info is asked for again.
 */
#include "application/ui/shell/CommandTable.h"

#include "application/support/AppInfo.h"

#include <algorithm>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{

// A default key without its main modifier: fillInfo adds the command modifier (Ctrl, or Cmd on
// macOS) to each one, and Shift only where the flag is set.
struct Shortcut
{
    int keyCode;
    bool shift;
};

struct Entry
{
    CommandID id;
    const char* shortName;
    const char* description;
    const char* category;
    std::vector<Shortcut> keys;
};

// Built at the first call and kept until the program ends, which is why find can hand out pointers
// into it.
const std::vector<Entry>& entries()
{
    static const std::vector<Entry> table{
        {updateFirmware, "Update Firmware", "Update the firmware of your QZ amp", "Amp", {}},
        {browseFirmware, "Browse Firmware...", "Update the firmware of your QZ amp", "Amp", {}},
        {connectAmp, "Connect Amp", "Connect to your QZ amp", "Amp", {}},
        {disconnectAmp, "Disconnect Amp", "Disconnect your QZ amp", "Amp", {}},
        {savePreset, "Save Preset", "Save changes to your current preset", "Presets", {{'s', false}}},
        {exportPreset, "Export Preset", "Export your current preset", "Presets", {}},
        {clearPreset,
         "Clear Preset",
         "Clear the current preset",
         "Presets",
         {{juce::KeyPress::deleteKey, false}, {juce::KeyPress::backspaceKey, false}}},
        {renamePreset, "Rename Preset", "Rename your current preset", "Presets", {{'r', false}}},
        {login, "Login to Corvane Connect", "Sign in to your account", "Account", {}},
        {logout, "Logout", "Sign out of your account", "Account", {}},
        {newPreset, "New Preset", "Create a new preset", "Presets", {{'n', false}}},
        {copyPreset, "Copy Preset", "Copy the current preset", "Presets", {{'c', false}}},
        {pastePreset, "Paste Preset", "Paste the current preset", "Presets", {{'v', false}}},
        {duplicatePresetToMyAmp,
         "Duplicate Preset to My Amp",
         "Copy the current present to your amp",
         "Presets",
         {{'s', true}}},
        {backup, "Backup", "Backup presets and settings to the cloud", "Presets", {}},
        {undo, "Undo", "Undo changes to current preset", "Presets", {{'z', false}}},
        {redo, "Redo", "Redo changes to current preset", "Presets", {{'z', true}}},
        {about, "", "", "Help", {}},
    };
    return table;
}

// Takes JUCE's plain integer id, so it must cope with values outside the enum: these give a null
// pointer.
const Entry* find(juce::CommandID id)
{
    const auto& table = entries();
    const auto it =
        std::find_if(table.begin(), table.end(), [id](const Entry& entry) { return entry.id == id; });
    return it != table.end() ? &*it : nullptr;
}

} // namespace

const std::array<CommandID, CommandTable::commandCount>& CommandTable::allCommands()
{
    // This order is independent of the table's, so a new command needs a line in both, a case in
    // isEnabled and a higher commandCount. Too many ids here fail to compile, but too few leave
    // trailing zeros, which match no command.
    static const std::array<CommandID, commandCount> order{
        updateFirmware,         browseFirmware, connectAmp, disconnectAmp, savePreset, exportPreset,
        renamePreset,           login,          logout,     newPreset,     copyPreset, pastePreset,
        duplicatePresetToMyAmp, clearPreset,    backup,     undo,          redo,       about};
    return order;
}

void CommandTable::getAllCommands(juce::Array<juce::CommandID>& commands)
{
    for (const auto id : allCommands())
        commands.add(id);
}

bool CommandTable::isEnabled(CommandID id, const CommandConditions& c)
{
    // Shared by the commands that act on the shown preset. With an amplifier connected and the
    // settings page open, copying is off, but a backup, which tests only the connection and the
    // modal state, stays on.
    const bool presetEditing = !c.modal && !c.settings;
    // Without a default label the compiler can warn when a new enum value has no case. An integer
    // cast to the enum from elsewhere falls through to false.
    switch (id)
    {
    case updateFirmware:
    case browseFirmware:
        return !c.modal;
    case connectAmp:
        return !c.connected;
    case disconnectAmp:
        return c.connected;
    case savePreset:
        return c.canSave && presetEditing;
    case exportPreset:
        return presetEditing;
    case clearPreset:
        return c.canClear && presetEditing;
    case renamePreset:
        return c.canRename && presetEditing;
    case duplicatePresetToMyAmp:
        return c.canDuplicate && presetEditing;
    case login:
    case logout:
    case about:
        return true;
    case newPreset:
    case copyPreset:
        return c.connected && presetEditing;
    case pastePreset:
        return c.canPaste && presetEditing;
    case backup:
        return c.connected && !c.modal;
    case undo:
        return c.canUndo && !c.modal;
    case redo:
        return c.canRedo && !c.modal;
    }
    return false;
}

bool CommandTable::fillInfo(juce::CommandID id, const CommandConditions& conditions,
                            juce::ApplicationCommandInfo& info)
{
    // Looked up before info is touched, so an unknown id leaves the caller's structure unchanged.
    const Entry* entry = find(id);
    if (entry == nullptr)
        return false;
    // The name includes the application's name, which is fetched at run time, so the table entry
    // leaves its texts blank and only its category is used.
    if (entry->id == about)
    {
        const juce::String text = juce::String("About ") + AppInfo::applicationName();
        info.setInfo(text, text, entry->category, 0);
    }
    else
    {
        info.setInfo(entry->shortName, entry->description, entry->category, 0);
    }
    for (const auto& key : entry->keys)
    {
        // For example, {'s', false} becomes Ctrl+S for saving and {'s', true} becomes Ctrl+Shift+S
        // for duplicating, so two commands can share a letter.
        const auto modifiers = key.shift
                                   ? juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier
                                   : juce::ModifierKeys::commandModifier;
        info.addDefaultKeypress(key.keyCode, modifiers);
    }
    info.setActive(isEnabled(entry->id, conditions));
    return true;
}

} // namespace kvex::sevo::ui
