/*
 * Checks the menu bar against the real command table: which menus exist, what they hold, and how
 * names, enabled states and shortcut texts appear. A command target answers the command manager
 * from the table under conditions that the test sets, and records the commands it is asked to
 * perform. The menu bar builds its menus from that manager, so a changed condition shows in the
 * next menu fetched. Helpers flatten the JUCE menus into plain items and ids for comparison.
 */
#include "application/ui/shell/CommandTable.h"
#include "application/ui/shell/MenuBar.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

using namespace kvex::sevo::ui;

namespace
{

// A command target on the table, with conditions the test sets.
class TableTarget : public juce::ApplicationCommandTarget
{
public:
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& commands) override
    {
        CommandTable::getAllCommands(commands);
    }
    void getCommandInfo(juce::CommandID id, juce::ApplicationCommandInfo& info) override
    {
        // The conditions are read anew at each query, so a test can change them after registration
        // and the manager gets the new state without registering again.
        CommandTable::fillInfo(id, conditions, info);
    }
    bool perform(const InvocationInfo& invocation) override
    {
        // Recording is all that happens here; returning true tells the manager that the command
        // was handled.
        performed.push_back(invocation.commandID);
        return true;
    }

    CommandConditions conditions;
    std::vector<int> performed;
};

struct Item
{
    int id;
    juce::String text;
    bool enabled;
    bool separator;
    juce::String keys;
};

std::vector<Item> itemsOf(const juce::PopupMenu& menu)
{
    std::vector<Item> items;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        // Copied out field by field, because the iterator refers to the menu, which in most
        // callers is a temporary that is gone once this function has returned.
        items.push_back(
            {item.itemID, item.text, item.isEnabled, item.isSeparator, item.shortcutKeyDescription});
    }
    return items;
}

class MenuBarTest : public testing::Test
{
protected:
    MenuBarTest()
    {
        // Registration asks the target for its commands and also installs their default keys,
        // which the shortcut tests rely on. The first target is the one that later receives the
        // invocations.
        manager.registerAllCommandsForTarget(&target);
        manager.setFirstCommandTarget(&target);
    }

    std::vector<int> idsOf(const juce::String& name)
    {
        std::vector<int> ids;
        // The index is 0 for whatever menu is asked for, so the name alone has to select it.
        // Separators become 0, which keeps the grouping visible in the expected lists: Edit is two
        // commands, 0, two commands.
        for (const auto& item : itemsOf(menuBar.getMenuForIndex(0, name)))
            ids.push_back(item.separator ? 0 : item.id);
        return ids;
    }

    TableTarget target;
    juce::ApplicationCommandManager manager;
    MenuBar menuBar{manager};
};

TEST_F(MenuBarTest, ShowsFileEditAndHelpOnly)
{
    EXPECT_EQ(menuBar.getMenuBarNames(), juce::StringArray({"File", "Edit", "Help"}));
}

TEST_F(MenuBarTest, MenusHoldTheirCommandsInOrder)
{
    EXPECT_EQ(idsOf("File"), (std::vector<int>{1010, 1004, 1007, 1013, 1006}));
    EXPECT_EQ(idsOf("Edit"), (std::vector<int>{1015, 1016, 0, 1011, 1012}));
    EXPECT_EQ(idsOf("Help"), (std::vector<int>{1017}));
    // Utilities can still be fetched by name although the bar does not list it; an unknown name
    // such as Window gives an empty menu.
    EXPECT_EQ(idsOf("Utilities"), (std::vector<int>{1000, 1001, 0, 1002, 1003, 0, 1005}));
    EXPECT_TRUE(idsOf("Window").empty());
}

TEST_F(MenuBarTest, ItemsShowTheCommandsNameAndTheirStateWhenTheMenuOpens)
{
    auto help = itemsOf(menuBar.getMenuForIndex(2, "Help"));
    ASSERT_EQ(help.size(), 1u);
    EXPECT_EQ(help.front().text, "About Corvane Sevo");
    EXPECT_TRUE(help.front().enabled);

    auto file = itemsOf(menuBar.getMenuForIndex(0, "File"));
    EXPECT_EQ(file.front().text, "New Preset");
    EXPECT_FALSE(file.front().enabled);

    // No status change is announced here: fetching the menu again is enough for New Preset to turn
    // from disabled to enabled.
    target.conditions.connected = true;
    file = itemsOf(menuBar.getMenuForIndex(0, "File"));
    EXPECT_TRUE(file.front().enabled);
}

// A command with two keys shows the first one only; commands without keys show none.
TEST_F(MenuBarTest, ItemsShowTheirCommandsFirstKeyOnly)
{
    const std::map<int, juce::String> expected{
        {newPreset, "ctrl + N"},        {savePreset, "ctrl + S"},
        {renamePreset, "ctrl + R"},     {duplicatePresetToMyAmp, "ctrl + shift + S"},
        {clearPreset, "ctrl + delete"}, {undo, "ctrl + Z"},
        {redo, "ctrl + shift + Z"},     {copyPreset, "ctrl + C"},
        {pastePreset, "ctrl + V"},      {about, ""},
    };
    // Each item shown must be in the map, and the count shows that no entry of the map is left
    // over: 5 in File, 4 in Edit and 1 in Help make the 10 expected.
    std::size_t seen = 0;
    for (const auto* name : {"File", "Edit", "Help"})
    {
        for (const auto& item : itemsOf(menuBar.getMenuForIndex(0, name)))
        {
            if (item.separator)
                continue;
            ASSERT_EQ(expected.count(item.id), 1u) << item.id;
            EXPECT_EQ(item.keys, expected.at(item.id)) << item.text;
            ++seen;
        }
    }
    EXPECT_EQ(seen, expected.size());
}

TEST_F(MenuBarTest, APropertyChangeRefreshesTheMenus)
{
    struct Listener : juce::MenuBarModel::Listener
    {
        void menuBarItemsChanged(juce::MenuBarModel*) override { ++changes; }
        void menuCommandInvoked(juce::MenuBarModel*,
                                const juce::ApplicationCommandTarget::InvocationInfo&) override
        {
        }
        int changes = 0;
    } listener;
    kvex::sevo::ui::ObservableProperty<bool> connected{false};
    menuBar.refreshOn(connected);
    menuBar.addListener(&listener);
    // Refreshes arrive through the message queue. Those already waiting are delivered and the
    // counter is reset, so that only the property change below can end the wait.
    kvex::sevo::test::pumpPending();
    listener.changes = 0;

    connected.set(true);
    ASSERT_TRUE(kvex::sevo::test::pumpUntil([&] { return listener.changes > 0; }));
    menuBar.removeListener(&listener);
}

TEST_F(MenuBarTest, ShortcutsInvokeTheirCommandsThroughTheManager)
{
    // The values are given by position, so adding or reordering a field of CommandConditions
    // changes what this line sets.
    target.conditions = CommandConditions{true, false, false, true, true, true, true, true, true, true};
    manager.commandStatusChanged();
    auto* mappings = manager.getKeyMappings();
    const auto ctrl = juce::ModifierKeys::commandModifier;
    EXPECT_EQ(mappings->findCommandForKeyPress(juce::KeyPress('s', ctrl, 0)), savePreset);
    EXPECT_EQ(
        mappings->findCommandForKeyPress(juce::KeyPress('s', ctrl | juce::ModifierKeys::shiftModifier, 0)),
        duplicatePresetToMyAmp);
    EXPECT_EQ(mappings->findCommandForKeyPress(juce::KeyPress(juce::KeyPress::deleteKey, ctrl, 0)),
              clearPreset);
    // The second key of clearPreset, which the menu text leaves out, still has to work as a
    // shortcut.
    EXPECT_EQ(mappings->findCommandForKeyPress(juce::KeyPress(juce::KeyPress::backspaceKey, ctrl, 0)),
              clearPreset);
    // With false the command runs synchronously, so the record can be checked on the next line; it
    // must hold clearPreset exactly once.
    EXPECT_TRUE(manager.invokeDirectly(clearPreset, false));
    EXPECT_EQ(target.performed, std::vector<int>{clearPreset});
}

} // namespace
