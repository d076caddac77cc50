/*
 * Pins down the application's command table: the order of its ids, the texts, the default
 * shortcuts and the conditions that enable each command. The single tests query the table directly
 * or through a helper that fills in a command's info. A parameterised test then runs every command
 * through four situations and compares its disabled bit with the set of commands expected to be
 * enabled.
 */
#include "application/ui/shell/CommandTable.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

using namespace kvex::sevo::ui;

namespace
{

// Default conditions serve the tests of texts and shortcuts, which don't depend on the situation.
// An id the table doesn't know is reported as a failure here, with its number, and the unfilled
// info is returned.
juce::ApplicationCommandInfo infoOf(juce::CommandID id, const CommandConditions& conditions = {})
{
    juce::ApplicationCommandInfo info(0);
    EXPECT_TRUE(CommandTable::fillInfo(id, conditions, info)) << id;
    return info;
}

TEST(CommandTableTest, ListsTheCommandsInTheTargetsOrder)
{
    juce::Array<juce::CommandID> commands;
    CommandTable::getAllCommands(commands);
    // The order is part of the check: 1006 stands after 1013, so sorting the ids numerically would
    // fail.
    const juce::Array<juce::CommandID> expected{1000, 1001, 1002, 1003, 1004, 1005, 1007, 1008, 1009,
                                                1010, 1011, 1012, 1013, 1006, 1014, 1015, 1016, 1017};
    EXPECT_EQ(commands, expected);
}

TEST(CommandTableTest, RenameAndDuplicateFollowTheirOwnFlags)
{
    CommandConditions c;
    c.connected = true;
    c.canRename = true;
    EXPECT_TRUE(CommandTable::isEnabled(renamePreset, c));
    EXPECT_FALSE(CommandTable::isEnabled(duplicatePresetToMyAmp, c));
    // Swaps the two flags while the amplifier stays connected, so the change in each result can
    // come only from its own flag.
    c.canRename = false;
    c.canDuplicate = true;
    EXPECT_FALSE(CommandTable::isEnabled(renamePreset, c));
    EXPECT_TRUE(CommandTable::isEnabled(duplicatePresetToMyAmp, c));
}

TEST(CommandTableTest, UnknownIdsLeaveTheInfoUntouched)
{
    juce::ApplicationCommandInfo info(999);
    info.shortName = "untouched";
    // 999 and 1018 lie just outside the listed range of 1000 to 1017, which tests both edges.
    EXPECT_FALSE(CommandTable::fillInfo(999, {}, info));
    EXPECT_FALSE(CommandTable::fillInfo(1018, {}, info));
    EXPECT_EQ(info.shortName, "untouched");
}

TEST(CommandTableTest, NamesAndCategories)
{
    EXPECT_EQ(infoOf(about).shortName, "About Corvane Sevo");
    EXPECT_EQ(infoOf(about).description, "About Corvane Sevo");
    EXPECT_EQ(infoOf(browseFirmware).shortName, "Browse Firmware...");
    EXPECT_EQ(infoOf(duplicatePresetToMyAmp).description, "Copy the current present to your amp");
    EXPECT_EQ(infoOf(login).shortName, "Login to Corvane Connect");
    EXPECT_EQ(infoOf(login).categoryName, "Account");
    EXPECT_EQ(infoOf(updateFirmware).categoryName, "Amp");
    EXPECT_EQ(infoOf(undo).categoryName, "Presets");
    EXPECT_EQ(infoOf(about).categoryName, "Help");
    // No flag but the disabled bit, which only a disabled command carries.
    EXPECT_EQ(infoOf(about).flags, 0);
    // Default conditions leave saving disabled, whereas the about command stays enabled.
    EXPECT_EQ(infoOf(savePreset).flags, juce::ApplicationCommandInfo::isDisabled);
}

TEST(CommandTableTest, Shortcuts)
{
    const auto ctrl = juce::ModifierKeys::commandModifier;
    const auto ctrlShift = juce::ModifierKeys::commandModifier | juce::ModifierKeys::shiftModifier;
    // Array comparison respects order, so for clearing a preset the delete key must come before
    // backspace. The text character of 0 matches any in JUCE's key comparison, leaving key and
    // modifiers to decide.
    const std::map<int, juce::Array<juce::KeyPress>> expected{
        {savePreset, {juce::KeyPress('s', ctrl, 0)}},
        {clearPreset,
         {juce::KeyPress(juce::KeyPress::deleteKey, ctrl, 0),
          juce::KeyPress(juce::KeyPress::backspaceKey, ctrl, 0)}},
        {renamePreset, {juce::KeyPress('r', ctrl, 0)}},
        {newPreset, {juce::KeyPress('n', ctrl, 0)}},
        {copyPreset, {juce::KeyPress('c', ctrl, 0)}},
        {pastePreset, {juce::KeyPress('v', ctrl, 0)}},
        {duplicatePresetToMyAmp, {juce::KeyPress('s', ctrlShift, 0)}},
        {undo, {juce::KeyPress('z', ctrl, 0)}},
        {redo, {juce::KeyPress('z', ctrlShift, 0)}},
    };
    // Goes through the whole table rather than the expected map, so a shortcut given to a command
    // without an entry here fails too.
    for (const auto id : CommandTable::allCommands())
    {
        const auto it = expected.find(id);
        const auto keys = infoOf(id).defaultKeypresses;
        if (it == expected.end())
            EXPECT_TRUE(keys.isEmpty()) << id;
        else
            EXPECT_EQ(keys, it->second) << id;
    }
}

// The enabled commands in four situations; every flag of the signal chain and clipboard is set, so
// only the situation decides.
struct Situation
{
    // Becomes the suffix of the generated test's name, so it must be unique and made of characters
    // that GoogleTest accepts there.
    const char* name;
    CommandConditions conditions;
    // Must be complete: a command left out is expected to be disabled.
    std::set<int> enabled;
};

class CommandEnablingTest : public testing::TestWithParam<Situation>
{
};

// Compares two truth values, so it catches both a command wrongly enabled and one wrongly
// disabled.
TEST_P(CommandEnablingTest, EnabledExactlyWhereTheRulesSay)
{
    const auto& situation = GetParam();
    for (const auto id : CommandTable::allCommands())
        EXPECT_EQ((infoOf(id, situation.conditions).flags & juce::ApplicationCommandInfo::isDisabled) == 0,
                  situation.enabled.count(id) == 1)
            << id;
}

// One argument drives all seven permission flags, which keeps them from differing within a
// situation.
CommandConditions withFlags(bool connected, bool modal, bool settings, bool flags)
{
    CommandConditions c;
    c.connected = connected;
    c.modal = modal;
    c.settings = settings;
    c.canSave = c.canClear = c.canRename = c.canDuplicate = c.canUndo = c.canRedo = c.canPaste = flags;
    return c;
}

// The Connected and SettingsPage cases differ only in the settings argument, so their differing
// sets show what that page disables: saving, exporting and the other preset commands go, while
// backup, undo and redo stay. The modal case likewise differs from Connected in one argument and
// leaves just disconnecting, login, logout and about. Connecting is expected only without an
// amplifier, and disconnecting in the three connected cases.
INSTANTIATE_TEST_SUITE_P(
    Situations, CommandEnablingTest,
    testing::Values(
        // No amplifier: the chain's flags are all clear.
        Situation{"NoAmplifier",
                  withFlags(false, false, false, false),
                  {updateFirmware, browseFirmware, connectAmp, exportPreset, login, logout, about}},
        Situation{"Connected",
                  withFlags(true, false, false, true),
                  {updateFirmware, browseFirmware, disconnectAmp, savePreset, exportPreset, clearPreset,
                   renamePreset, login, logout, newPreset, copyPreset, pastePreset, duplicatePresetToMyAmp,
                   backup, undo, redo, about}},
        Situation{"SettingsPage",
                  withFlags(true, false, true, true),
                  {updateFirmware, browseFirmware, disconnectAmp, login, logout, backup, undo, redo, about}},
        Situation{
            "AmplifierModal", withFlags(true, true, false, true), {disconnectAmp, login, logout, about}}),
    [](const auto& param) { return std::string(param.param.name); });

} // namespace
