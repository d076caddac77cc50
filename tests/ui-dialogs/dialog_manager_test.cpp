/*
 * Drives a DialogComponentManager inside a real desktop window and checks when dialogs and menus
 * appear, end and report. The dialog tests build a Root, call showDialog with a callback that
 * records into an Outcome, and then act through clicks, keys or the manager itself. Results come
 * back through the message loop, so the tests pump until the record fills before reading it, and
 * pump once before asserting that nothing arrived. The menu tests use a plain list of entries,
 * whose actions note that they ran.
 */
#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/DialogComponentManager.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/PopupItemComponent.h"

#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kvex::sevo::ui
{
namespace
{
using test::pumpPending;
using test::pumpUntil;

constexpr int undoCommand = 1003;

// The root view's part here: it owns the manager, keeps the backdrop over its whole area, and maps
// Ctrl+Z to a command as the editor's command table does.
class Root : public juce::Component, public juce::ApplicationCommandTarget
{
public:
    Root()
    {
        // The size comes first because the backdrop copies it once, two lines below, and nothing
        // here follows a later resize.
        setSize(1000, 700);
        addChildComponent(manager.getBackdrop());
        manager.getBackdrop().setBounds(getLocalBounds());
        // Registering calls getAllCommands and getCommandInfo on this object, which is how Ctrl+Z
        // gets into the key mappings that are added as a listener below.
        commands.registerAllCommandsForTarget(this);
        // With a fixed first target the command does not depend on which component has the focus,
        // so an unchanged count of undos means the key never got as far as the mappings.
        commands.setFirstCommandTarget(this);
        addKeyListener(commands.getKeyMappings());
        // Being on the desktop gives the component a peer, which press() needs to deliver keys.
        addToDesktop(0);
        setVisible(true);
        setWantsKeyboardFocus(true);
    }

    ~Root() override
    {
        // The mappings belong to the commands member, which is destroyed before the Component
        // base, so the base must let go of them here.
        removeKeyListener(commands.getKeyMappings());
        commands.setFirstCommandTarget(nullptr);
    }

    // Null ends the chain of command targets at this one.
    juce::ApplicationCommandTarget* getNextCommandTarget() override { return nullptr; }
    void getAllCommands(juce::Array<juce::CommandID>& ids) override { ids.add(undoCommand); }
    void getCommandInfo(juce::CommandID, juce::ApplicationCommandInfo& info) override
    {
        info.setInfo("Undo", "Undo", "Edit", 0);
        info.addDefaultKeypress('z', juce::ModifierKeys::ctrlModifier);
    }
    bool perform(const InvocationInfo&) override
    {
        ++undos;
        return true;
    }

    // A key as the window system delivers it: to the focused component, then up its parents.
    void press(const juce::KeyPress& key)
    {
        // A failed ASSERT returns from this helper only, and the calling test goes on.
        ASSERT_NE(getPeer(), nullptr);
        getPeer()->handleKeyPress(key);
        pumpPending();
    }

    juce::ApplicationCommandManager commands;
    DialogComponentManager manager;
    int undos = 0;
};

struct Outcome
{
    // The pointer is kept to compare identities and does not keep the dialog alive.
    std::vector<std::pair<int, DialogComponent*>> results;

    DialogComponentManager::Callback callback()
    {
        return [this](int result, std::shared_ptr<DialogComponent> dialog)
        {
            results.emplace_back(result, dialog.get());
        };
    }
};

std::shared_ptr<DialogComponent> dialogWithFlags(int flags)
{
    // The flags are what dismissIfFlagged compares with its mask, so 0 makes a dialog that no
    // category matches.
    auto dialog = std::make_shared<DialogComponent>();
    dialog->setConfirmButton("OK", false);
    dialog->setDismissFlags(flags);
    return dialog;
}

TEST(DialogComponentManager, ResultReachesTheCallbackAndTheBackdropFadesAfter)
{
    // Each round gets its own Root and dialog, so the second does not inherit a backdrop from the
    // first.
    for (const bool hideAfter : {true, false})
    {
        Root root;
        Outcome outcome;
        auto dialog = dialogWithFlags(0);
        root.manager.showDialog(dialog, outcome.callback(), hideAfter);
        EXPECT_TRUE(root.manager.isShowing());
        EXPECT_EQ(root.manager.currentDialog(), dialog);
        EXPECT_TRUE(dialog->isCurrentlyModal(false));
        EXPECT_EQ(dialog->getParentComponent(), &root.manager.getBackdrop());
        // Half of the 1000 by 700 backdrop is 500, 350; taking off half the dialog's size puts its
        // corner at 294, 220.
        EXPECT_EQ(dialog->getPosition(), juce::Point<int>(500 - 206, 350 - 130)) << "centred";

        // triggerClick only posts the click, so the result cannot be read before the loop has run.
        dialog->getConfirmButton().triggerClick();
        ASSERT_TRUE(pumpUntil([&] { return !outcome.results.empty(); }));
        EXPECT_EQ(outcome.results[0].first, 101);
        EXPECT_EQ(outcome.results[0].second, dialog.get());
        // With hideAfter true the backdrop no longer counts as showing once the callback has run;
        // with false it is left up for whoever comes next.
        EXPECT_EQ(root.manager.isShowing(), !hideAfter);
    }
}

TEST(DialogComponentManager, ASecondDialogReplacesTheFirstWhichEndsWithZero)
{
    Root root;
    Outcome first;
    Outcome second;
    auto a = dialogWithFlags(0);
    auto b = dialogWithFlags(0);
    // Both dialogs ask for the backdrop to be hidden after them. A's result arrives when B is
    // already up, so hiding it unconditionally at A's end would leave B without one.
    root.manager.showDialog(a, first.callback(), true);
    root.manager.showDialog(b, second.callback(), true);
    ASSERT_TRUE(pumpUntil([&] { return !first.results.empty(); }));
    EXPECT_EQ(first.results[0].first, 0);
    EXPECT_TRUE(root.manager.isShowing()) << "A's end leaves B's backdrop alone";
    EXPECT_EQ(root.manager.currentDialog(), b);
    EXPECT_EQ(b->getParentComponent(), &root.manager.getBackdrop());
    // The test still holds A through its shared pointer, so the missing parent shows that the
    // manager detached it, not that it was destroyed.
    EXPECT_EQ(a->getParentComponent(), nullptr);
    EXPECT_TRUE(b->isCurrentlyModal(false));
    EXPECT_TRUE(second.results.empty());
}

TEST(DialogComponentManager, DismissByCategory)
{
    Root root;
    Outcome outcome;
    root.manager.dismissIfFlagged(DismissFlag::deviceChooser);
    EXPECT_FALSE(root.manager.isShowing()) << "no current dialog: nothing";

    auto presetDialog = dialogWithFlags(DismissFlag::preset);
    root.manager.showDialog(presetDialog, outcome.callback(), true);
    root.manager.dismissIfFlagged(DismissFlag::deviceChooser);
    // An unwanted dismissal would show up only after the loop has run, so pump before checking
    // that there is none.
    pumpPending();
    EXPECT_TRUE(outcome.results.empty()) << "flag 4 is spared by mask 16";
    EXPECT_TRUE(presetDialog->isCurrentlyModal(false));

    auto chooser = dialogWithFlags(DismissFlag::deviceChooser);
    Outcome chooserOutcome;
    root.manager.showDialog(chooser, chooserOutcome.callback(), true);
    // One shared bit is enough: the chooser's flag is in the mask, and saveAs beside it does not
    // matter.
    root.manager.dismissIfFlagged(DismissFlag::deviceChooser | DismissFlag::saveAs);
    ASSERT_TRUE(pumpUntil([&] { return !chooserOutcome.results.empty(); }));
    EXPECT_EQ(chooserOutcome.results[0].first, 0);
    EXPECT_FALSE(root.manager.isShowing());
}

TEST(DialogComponentManager, NoDialogHidesABackdropKeptForANextStep)
{
    Root root;
    Outcome outcome;
    auto dialog = dialogWithFlags(0);
    // Passing false for hideAfter keeps the backdrop after the confirm click, the state from which
    // the null dialog below starts.
    root.manager.showDialog(dialog, outcome.callback(), false);
    dialog->getConfirmButton().triggerClick();
    ASSERT_TRUE(pumpUntil([&] { return !outcome.results.empty(); }));
    EXPECT_TRUE(root.manager.isShowing()) << "kept by the flow";

    root.manager.showDialog(nullptr, outcome.callback(), true);
    EXPECT_FALSE(root.manager.isShowing());
    // The single entry is the confirm click from before; the null call adds none although it was
    // given a callback.
    EXPECT_EQ(outcome.results.size(), 1u) << "no callback for no dialog";

    auto up = dialogWithFlags(0);
    root.manager.showDialog(up, outcome.callback(), true);
    // Null does not replace an open dialog as another dialog would: the one that is up stays
    // modal, even with hideAfter true.
    root.manager.showDialog(nullptr, outcome.callback(), true);
    EXPECT_TRUE(root.manager.isShowing()) << "a dialog still up keeps its backdrop";
    EXPECT_TRUE(up->isCurrentlyModal(false));
}

TEST(DialogComponentManager, KeysDoNotReachTheViewsBehindADialog)
{
    Root root;
    const juce::KeyPress undo('z', juce::ModifierKeys::ctrlModifier, 0);
    root.grabKeyboardFocus();
    // This first press proves that focus and mapping work; without it, the unchanged count further
    // down would prove nothing.
    root.press(undo);
    ASSERT_EQ(root.undos, 1) << "without a dialog the mapping works";

    Outcome outcome;
    auto dialog = dialogWithFlags(DismissFlag::preset);
    root.manager.showDialog(dialog, outcome.callback(), true);
    root.press(undo);
    // Ctrl+Delete has no command here; it is pressed to see that another key does not end the
    // dialog either.
    root.press(juce::KeyPress(juce::KeyPress::deleteKey, juce::ModifierKeys::ctrlModifier, 0));
    EXPECT_EQ(root.undos, 1) << "the command behind the dialog stays uninvoked";
    EXPECT_TRUE(dialog->isCurrentlyModal(false));

    // The key that ends a self-dismissing confirmation travels on.
    auto confirmation = dialogWithFlags(DismissFlag::anyInput);
    Outcome confirmationOutcome;
    // This replaces the preset dialog, so from here on the only dialog up is one that any input
    // may end.
    root.manager.showDialog(confirmation, confirmationOutcome.callback(), true);
    root.press(undo);
    ASSERT_TRUE(pumpUntil([&] { return !confirmationOutcome.results.empty(); }));
    // A dismissal by input reports 100, unlike the 101 of the confirm button and the 0 of a
    // replaced or dismissed dialog. The same key press also reaches the command, taking undos from
    // 1 to 2.
    EXPECT_EQ(confirmationOutcome.results[0].first, 100);
    EXPECT_EQ(root.undos, 2);
}

TEST(DialogComponentManager, MenuChoicesRunOnlyEnabledEntries)
{
    std::vector<int> ran;
    // Ids count from 1, so id 2 is the second entry, whose last field disables it. Its action
    // would push 2, which must never show up in ran.
    const std::vector<MenuEntry> entries{
        {"Rename", [&] { ran.push_back(1); }, false, "", true},
        {"Clear", [&] { ran.push_back(2); }, true, "Clears the preset", false},
        {"Export", [&] { ran.push_back(3); }, false, "", true},
    };
    // 0 and -1 lie below the first id, 4 is one past the last, and 2 is in range but disabled.
    for (const int id : {0, -1, 2, 4, 99})
        DialogComponentManager::runMenuChoice(entries, id);
    EXPECT_TRUE(ran.empty()) << "dismissed, out of range or disabled";
    DialogComponentManager::runMenuChoice(entries, 1);
    DialogComponentManager::runMenuChoice(entries, 3);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
}

TEST(DialogComponentManager, MenuRowsAreNumberedFromOneWithTheirInfoAndState)
{
    Root root;
    juce::Component target;
    target.setBounds(600, 40, 200, 30);
    root.addAndMakeVisible(target);
    root.manager.showMenu(target, {{"Rename", [] {}, false, "", true},
                                   {"Clear", [] {}, true, "Clears the preset", false},
                                   {"Export", [] {}, false, "", true}});
    std::vector<int> ids;
    std::vector<bool> enabled;
    std::vector<juce::String> info;
    for (juce::PopupMenu::MenuItemIterator it(root.manager.getMenu()); it.next();)
    {
        const auto& item = it.getItem();
        ids.push_back(item.itemID);
        enabled.push_back(item.isEnabled);
        // The cast also checks that the manager put its own row component into the menu rather
        // than a plain text item.
        const auto* row = dynamic_cast<PopupItemComponent*>(item.customComponent.get());
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->isEntryEnabled(), item.isEnabled) << "the row looks as choosable as it is";
        info.push_back(item.customComponent->getProperties()["infoMessage"].toString());
    }
    EXPECT_EQ(ids, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(enabled, (std::vector<bool>{true, false, true}));
    EXPECT_EQ(info, (std::vector<juce::String>{"", "Clears the preset", ""}));
    // Close the menu and let the loop finish with it while the target and the root still exist.
    juce::PopupMenu::dismissAllActiveMenus();
    pumpPending();
}

TEST(DialogComponentManager, ShowingADialogClosesAnOpenMenu)
{
    Root root;
    juce::Component target;
    target.setBounds(600, 40, 200, 30);
    root.addAndMakeVisible(target);
    std::vector<int> ran;
    root.manager.showMenu(target, {{"Rename", [&] { ran.push_back(1); }, false, "", true}});
    // The menu is itself modal, so a count of 1 means it is open. It must be up before the dialog
    // comes, or there would be nothing to close.
    ASSERT_TRUE(pumpUntil([] { return juce::Component::getNumCurrentlyModalComponents() == 1; }))
        << "the menu is up";
    EXPECT_EQ(root.manager.currentDialog(), nullptr);

    Outcome outcome;
    auto dialog = dialogWithFlags(0);
    root.manager.showDialog(dialog, outcome.callback(), true);
    // Both conditions are needed: the count alone was already 1 with just the menu, and the front
    // component alone could have the menu still open behind it.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            return juce::Component::getNumCurrentlyModalComponents() == 1 &&
                   juce::Component::getCurrentlyModalComponent(0) == dialog.get();
        }))
        << "only the dialog is left";
    EXPECT_TRUE(ran.empty()) << "a dismissed menu runs nothing";
    // dismiss() ends even a dialog with flags 0, and reports 0 like a replacement does.
    root.manager.dismiss();
    ASSERT_TRUE(pumpUntil([&] { return !outcome.results.empty(); }));
    EXPECT_EQ(outcome.results[0].first, 0);
}

} // namespace
} // namespace kvex::sevo::ui
