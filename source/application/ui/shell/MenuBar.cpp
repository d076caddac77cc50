/*
 * Builds each menu on demand from fixed lists of command ids and lets the command manager supply
 * and run the items. JUCE asks for the menu names and then for a menu by name; once its items are
 * added, a second pass replaces their shortcut text with the first assigned key.
 */
#include "application/ui/shell/MenuBar.h"

#include "application/support/AppInfo.h"
#include "application/ui/shell/CommandID.h"

#include <vector>

namespace kvex::sevo::ui
{
namespace
{

// 0 stands for a separator.
const std::vector<int>& itemsOf(const juce::String& name)
{
    static const std::vector<int> file{newPreset, savePreset, renamePreset, duplicatePresetToMyAmp,
                                       clearPreset};
    static const std::vector<int> edit{undo, redo, 0, copyPreset, pastePreset};
    static const std::vector<int> utilities{updateFirmware, browseFirmware, 0, connectAmp, disconnectAmp, 0,
                                            exportPreset};
    static const std::vector<int> help{about};
    static const std::vector<int> none;
    if (name == "File")
        return file;
    if (name == "Edit")
        return edit;
    if (name == "Utilities")
        return utilities;
    if (name == "Help")
        return help;
    // An unknown name gives an empty menu.
    return none;
}

// The first key assigned to the command, written as JUCE's menus write keys; JUCE itself would list
// every key of the command.
juce::String firstKeyDescription(juce::ApplicationCommandManager& commandManager, int id)
{
    const auto keys = commandManager.getKeyMappings()->getKeyPressesAssignedToCommand(id);
    if (keys.isEmpty())
        return {};
    const auto key = keys.getReference(0).getTextDescriptionWithIcons();
    // A single ASCII character is wrapped, so S becomes shortcut: 'S'; longer texts, such as a key
    // with modifiers, pass unchanged.
    if (key.length() == 1 && key[0] < 128)
        return "shortcut: '" + key + "'";
    return key;
}

} // namespace

MenuBar::MenuBar(juce::ApplicationCommandManager& commandManagerToUse)
    : commandManager(commandManagerToUse)
{
    component.setModel(this);
    setApplicationCommandManagerToWatch(&commandManager);
}

MenuBar::~MenuBar()
{
    // The slots go first, since they call menuItemsChanged on this object; then the component and
    // the command manager are detached from it.
    connections.clear();
    component.setModel(nullptr);
    setApplicationCommandManagerToWatch(nullptr);
}

juce::StringArray MenuBar::getMenuBarNames()
{
    // Each name must match one that itemsOf compares, or its menu opens empty.
    juce::StringArray names{"File", "Edit"};
    if (!AppInfo::hidesUtilitiesMenu)
        names.add("Utilities");
    names.add("Help");
    return names;
}

juce::PopupMenu MenuBar::getMenuForIndex(int, const juce::String& name)
{
    juce::PopupMenu menu;
    // The name decides, not the index: with Utilities hidden, Help moves from index 3 to 2.
    for (const int id : itemsOf(name))
    {
        if (id == 0)
            menu.addSeparator();
        else
            menu.addCommandItem(&commandManager, id);
    }
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        auto& item = it.getItem();
        // Separators have no command and keep their empty text.
        if (item.commandManager != nullptr && item.itemID != 0)
            item.shortcutKeyDescription = firstKeyDescription(commandManager, item.itemID);
    }
    return menu;
}

void MenuBar::menuItemSelected(int, int)
{
    // Command items are invoked by the command manager itself.
}

} // namespace kvex::sevo::ui
