// The preset flows as the root view and the window's commands reach them: header buttons and
// menus, chain-slot clicks, the browser's keys and drags, and the preset commands' keys.
#include "application/model/SignalChain.h"
#include "application/root/ShellRootView.h"
#include "application/ui/dialogs/ChangeEffectDialogComponent.h"
#include "application/ui/dialogs/ClearPresetDialogComponent.h"
#include "application/ui/dialogs/RenameDialogComponent.h"
#include "application/ui/dialogs/SaveAsDialogComponent.h"
#include "application/ui/shell/CommandID.h"
#include "application/ui/shell/DeviceListItem.h"
#include "application/ui/shell/DeviceListViewModel.h"
#include "application/ui/shell/HeaderBarComponent.h"
#include "application/ui/shell/MainNavBar.h"
#include "application/ui/shell/PresetListViewModel.h"
#include "application/ui/shell/PresetNavBar.h"
#include "application/ui/toolkit/DialogResult.h"
#include "application/ui/toolkit/ListView.h"
#include "sevo-sdk/model/EmptyPresets.h"
#include "support/RootNotifyFixture.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace kvex::sevo::test
{
namespace
{

using ampsim::SimAmplifier;
using ui::PresetBank;

constexpr std::int32_t guitarFamily = 2;

// Each test plugs in a scripted simulator, builds the view and waits for the sync, so the flows
// start from one known state: the first slot holds a preset named USED and is current, the others
// hold the empty preset. The simulator's script counts saves and lists loads, and the tests
// compare those with what the view shows.
class RootFlowsWiringTest : public RootNotifyFixture
{
protected:
    // An amplifier whose slots hold the family's empty preset but the first, with its load requests
    // recorded.
    void attachAmplifier(bool currentEdited = false)
    {
        auto sim = std::make_shared<SimAmplifier>(0x37);
        const std::string empty(sevo::model::emptyPresetText(guitarFamily));
        // Simulator slots count from 1 while the app's activeIndex counts from 0, so setCurrent(1)
        // below is what buildSynchronised later awaits as activeIndex 0.
        for (int slot = 1; slot <= SimAmplifier::presetCount; ++slot)
            sim->setPreset(slot, empty);
        // The first slot differs from the empty preset by its display name alone. That is enough
        // for the clear command to open its dialog on it, which an empty, unedited slot does not
        // allow.
        auto used = nlohmann::json::parse(empty);
        used["info"]["displayName"] = "USED";
        sim->setPreset(1, used.dump());
        sim->setCurrent(1, currentEdited);
        // The script is installed before the simulator is attached, so it sees the requests of the
        // initial sync too.
        sim->setScript(
            [this](const CorvaneMessageQZ& request) -> std::optional<SimAmplifier::Answer>
            {
                if (request.has_savecurrentpreset())
                    ++saves;
                if (request.has_loadpreset())
                {
                    const std::lock_guard<std::mutex> lock(loadsMutex);
                    // Converted to the app's count from 0: a request for preset index 6 is listed
                    // as 5 and can be compared with activeIndex directly.
                    loads.push_back(static_cast<int>(request.loadpreset().presetindex()) - 1);
                }
                // No answer of its own: the script only watches, and the simulator goes on to
                // handle the request itself.
                return std::nullopt;
            });
        attachment.emplace(sim);
    }

    // Returns void because ASSERT_TRUE leaves the function with a bare return. The amplifier is
    // attached before the app is built, so the app finds it on start.
    void buildSynchronised(bool currentEdited = false)
    {
        attachAmplifier(currentEdited);
        build();
        // The end of the sync alone is not enough: the tests also rely on the first slot being
        // active and on the amplifier's list having rows to step through or load.
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                return app->deviceState().connected.value && !app->deviceState().synchronising.value &&
                       app->signalChain().activeIndex.value == 0 && !ampList().items.empty();
            }));
        // Closes what connecting may have opened, so that a later non-null current() means a
        // dialog the test itself caused.
        root->dismissDialog();
        pumpPending();
    }

    // Returns a copy taken under the lock, so the caller compares it without holding up the
    // script.
    std::vector<int> loadedSlots()
    {
        const std::lock_guard<std::mutex> lock(loadsMutex);
        return loads;
    }

    // Index 0 is the amplifier's own bank; the tests below address the factory bank as row 1.
    ui::PresetListViewModel& ampList() { return app->deviceListViewModel().presetListViewModel(0); }
    // The cast to a reference throws std::bad_cast if the header has another type, so a mismatch
    // shows up here and not as a null access later.
    ui::HeaderBarComponent& overviewHeader()
    {
        return dynamic_cast<ui::HeaderBarComponent&>(root->getOverviewHeader());
    }

    // Null both when no dialog is open and when the open one has another type. The name hides the
    // base fixture's shown, which therefore has to be qualified where it is needed.
    template <typename Dialog>
    Dialog* shown()
    {
        return dynamic_cast<Dialog*>(current());
    }

    // Atomic, like the lock around loads, because the script and the test body may run on
    // different threads.
    std::atomic<int> saves{0};
    std::mutex loadsMutex;
    std::vector<int> loads;
    // Declared last and so destroyed first, before the counter, the mutex and the list that the
    // script writes through its captured this.
    std::optional<ampsim::ScopedAttachment<SimAmplifier>> attachment;
};

TEST_F(RootFlowsWiringTest, TheSaveButtonAsksForASlotWhileThePresetNeedsOne)
{
    buildSynchronised();
    // Loading an empty slot: saving it needs a name and a slot.
    app->signalChain().loadPreset(3);
    ASSERT_TRUE(pumpUntil([&] { return app->signalChain().activeIndex.value == 3; }));
    // Awaited apart from the index, since the button's flow depends on this flag and it may follow
    // the slot change later.
    ASSERT_TRUE(pumpUntil([&] { return app->signalChain().saveAsRequired.value; }));
    // Calls the handler directly, so the test covers the flow behind the button and not its hit
    // area or enabled state.
    overviewHeader().saveButton.onClick();
    ASSERT_TRUE(pumpUntil([&] { return shown<ui::SaveAsDialogComponent>() != nullptr; }));
    EXPECT_EQ(shown<ui::SaveAsDialogComponent>()->getTitleLabel().getText(), "SAVE AS");
}

// Slot 3 holds the unedited empty preset, so there is nothing to clear; renaming and duplicating
// stay on offer. The menu is still opened and the entry is greyed, not left out.
TEST_F(RootFlowsWiringTest, TheMoreOptionsMenuGreysOutClearForAPresetThatCannotBeCleared)
{
    buildSynchronised();
    app->signalChain().loadPreset(3); // empty, unedited
    ASSERT_TRUE(pumpUntil([&] { return app->signalChain().activeIndex.value == 3; }));
    ASSERT_TRUE(pumpUntil([&] { return !app->signalChain().canClear.value; }));
    overviewHeader().moreOptionsButton.onClick();
    std::vector<std::pair<std::string, bool>> items;
    // The entries are copied before the popup is dismissed, so the comparison does not depend on
    // the menu staying open.
    for (juce::PopupMenu::MenuItemIterator it(root->getDialogs().getMenu()); it.next();)
        items.emplace_back(it.getItem().text.toStdString(), it.getItem().isEnabled);
    juce::PopupMenu::dismissAllActiveMenus();
    // Comparing the whole list also fixes the order of the entries and fails if one is added.
    EXPECT_EQ(items,
              (std::vector<std::pair<std::string, bool>>{
                  {"Rename Preset", true}, {"Duplicate Preset to My Amp", true}, {"Clear Preset", false}}));
}

TEST_F(RootFlowsWiringTest, AnEmptyChainSlotOpensTheChooserOrWhileAPresetIsStagedTheAuditionPrompt)
{
    buildSynchronised();
    // The passthru unit in the slot is what stands for an empty slot here.
    const ui::NodeState emptySlot{"mod", ui::SignalChain::passthruUnitId, true, false};
    root->onNodeSelected(emptySlot);
    ASSERT_TRUE(pumpUntil([&] { return shown<ui::ChangeEffectDialogComponent>() != nullptr; }));
    // The chooser opens on top of the overview; the click must not lead to the detail view.
    EXPECT_EQ(app->navigation().view.value, ui::Navigation::View::Overview);
    root->dismissDialog();
    pumpPending();

    // A factory preset staged without auditioning blocks edits.
    app->signalChain().autoAudition.set(false);
    // Set after auto-audition is switched off, so the factory preset is only staged. It stays
    // staged for the rest of the test, including the refused edit at the end.
    app->deviceListViewModel().presetBank.set(PresetBank::FactoryPresets);
    ASSERT_TRUE(pumpUntil([&] { return app->signalChain().editBlocked.value; }));
    root->onNodeSelected(emptySlot);
    ASSERT_TRUE(pumpUntil([&] { return current() != nullptr; }));
    EXPECT_EQ(current()->getTitleLabel().getText(), "AUDITION REQUIRED");
    // Without closing this prompt the last check would pass on it, as the refused edit brings up
    // one with the same title.
    root->dismissDialog();
    pumpPending();

    // So does an edit the chain refuses.
    app->signalChain().editRefused.emit();
    ASSERT_TRUE(pumpUntil([&] { return current() != nullptr; }));
    EXPECT_EQ(current()->getTitleLabel().getText(), "AUDITION REQUIRED");
}

// Five presses lead from row 0 to row 5. Loading at each step would list 1, 2, 3, 4, 5; the test
// expects the single entry 5.
TEST_F(RootFlowsWiringTest, ArrowKeysInThePresetListLoadOnlyTheRowReachedLast)
{
    buildSynchronised();
    auto& list = dynamic_cast<ui::PresetNavBar&>(root->getPresetNavBar()).getPresetList();
    for (int step = 0; step < 5; ++step)
        list.keyPressed(juce::KeyPress(juce::KeyPress::downKey));
    // Checked before messages are pumped: the presses have only marked a load as pending, and the
    // request goes out later.
    EXPECT_TRUE(ampList().loadPending.value);
    ASSERT_TRUE(pumpUntil([&] { return app->signalChain().activeIndex.value == 5; }));
    EXPECT_FALSE(ampList().loadPending.value);
    // The braces make a list with the one element 5, not five zeros. The sync must not have sent a
    // load either, as the list is not cleared after it.
    EXPECT_EQ(loadedSlots(), std::vector<int>{5});
}

TEST_F(RootFlowsWiringTest, WhileADragRunsThePresetRowsTakeTheMouseThemselves)
{
    buildSynchronised();
    EXPECT_TRUE(ampList().rowsPassClicks.value);
    // The flag is checked straight after the signal without pumping, so the listener has to update
    // it within emit.
    root->dragStateChanged.emit(true);
    EXPECT_FALSE(ampList().rowsPassClicks.value);
    root->dragStateChanged.emit(false);
    EXPECT_TRUE(ampList().rowsPassClicks.value);
}

// Uses a whole ShellRootView instead of the fixture's build, because the commands belong to the
// window. It covers two phases: a stalled sync in which clearing must do nothing, then the
// finished sync in which each command opens its dialog.
TEST_F(RootFlowsWiringTest, ThePresetCommandsRunTheirFlowsAndClearDuringTheInitialSyncDoesNothing)
{
    attachAmplifier();
    // The initial sync stalls before the amplifier's preset list is complete.
    auto* sim = attachment->device().get();
    // Replaces the script of attachAmplifier, so saves and loads are not recorded in this test.
    // The raw pointer keeps the simulator from owning itself through its own script.
    sim->setScript(
        [sim](const CorvaneMessageQZ& request) -> std::optional<SimAmplifier::Answer>
        {
            // From the request for slot 5 on, answers are held back, which leaves the app
            // synchronising with an empty preset list.
            if (request.has_retrievepreset() && request.retrievepreset().slot() == 5)
                sim->holdAnswers(true);
            return std::nullopt;
        });
    app = std::make_unique<ui::App>();
    auto window = std::make_unique<ui::ShellRootView>(*app);
    window->setBounds(0, 0, 1280, 800);
    auto& rootView = window->getRootView();
    auto& dialogs = rootView.getDialogs();
    const auto clearShown = [&]
    {
        return dynamic_cast<ui::ClearPresetDialogComponent*>(dialogs.currentDialog().get()) != nullptr;
    };

    ASSERT_TRUE(pumpUntil([&] { return sim->heldAnswerCount() > 0; }));
    ASSERT_TRUE(app->deviceState().synchronising.value);
    ASSERT_TRUE(ampList().items.empty());
    // Ctrl+Delete reaching the command while nothing can be cleared yet.
    window->getCommands().perform(ui::CommandID::clearPreset);
    // Lets a dialog that would open from a queued message appear before its absence is checked.
    pumpPending();
    EXPECT_FALSE(clearShown());

    // Holding is switched off before the release, so answers to requests that the released ones
    // trigger are not held in turn.
    sim->holdAnswers(false);
    sim->releaseHeldAnswers();
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            return app->deviceState().connected.value && !app->deviceState().synchronising.value &&
                   app->signalChain().activeIndex.value == 0 && !ampList().items.empty();
        }));
    rootView.dismissDialog();
    pumpPending();

    auto& manager = app->commandManager();
    manager.commandStatusChanged();
    // The false asks for a synchronous call: the dialog is open when invokeDirectly returns and is
    // checked without pumping.
    ASSERT_TRUE(manager.invokeDirectly(ui::CommandID::renamePreset, false));
    EXPECT_NE(dynamic_cast<ui::RenameDialogComponent*>(dialogs.currentDialog().get()), nullptr);
    rootView.dismissDialog();
    pumpPending();

    ASSERT_TRUE(manager.invokeDirectly(ui::CommandID::duplicatePresetToMyAmp, false));
    auto* duplicate = dynamic_cast<ui::SaveAsDialogComponent*>(dialogs.currentDialog().get());
    ASSERT_NE(duplicate, nullptr);
    // Duplicating uses the same dialog class as saving to a slot, so only the title tells this
    // flow from SAVE AS.
    EXPECT_EQ(duplicate->getTitleLabel().getText(), "DUPLICATE TO");
    rootView.dismissDialog();
    pumpPending();

    // The same command that did nothing during the sync now opens its dialog, since the active
    // first slot holds the USED preset.
    ASSERT_TRUE(manager.invokeDirectly(ui::CommandID::clearPreset, false));
    EXPECT_TRUE(clearShown());
    rootView.dismissDialog();
    pumpPending();

    // The window was built on a reference to the app, so it has to go first.
    window.reset();
    app.reset();
}

TEST_F(RootFlowsWiringTest, TheFactoryBankWithUnsavedEditsAsksFirstAndOnlyTheCloseIconStays)
{
    buildSynchronised(true);
    auto& bankList = app->deviceListViewModel();
    ASSERT_TRUE(pumpUntil([&] { return app->signalChain().presetEdited.value; }));
    // For each answer: whether the factory bank is shown afterwards, and whether a save request
    // must have reached the amplifier.
    struct Case
    {
        int answer;
        bool switches;
        bool saves;
    };
    // "Yes" saves, then switches; "No" (102 on this prompt) switches; the close icon (100) stays.
    for (const Case& c :
         {Case{ui::DialogResult::secondary, false, false}, Case{ui::DialogResult::close, true, false},
          Case{ui::DialogResult::confirm, true, true}})
    {
        // Each round needs unsaved edits at its start, so the answer that saves them runs last.
        SCOPED_TRACE(c.answer);
        // A round that switched leaves the factory bank selected; going back makes the next round
        // start on the amplifier's bank again.
        bankList.presetBank.set(PresetBank::MyAmpPresets);
        ASSERT_TRUE(pumpUntil([&] { return app->signalChain().presetEdited.value; }));
        root->dismissDialog();
        pumpPending();
        // The counter runs on across the rounds, so each one compares with its own starting value.
        const int savesBefore = saves;
        // More than a query: for the refused row it returns false and also opens the prompt, which
        // the next lines expect to find at once.
        EXPECT_FALSE(bankList.isRowSelectable(1));
        ASSERT_NE(current(), nullptr);
        EXPECT_EQ(current()->getTitleLabel().getText(), "UNSAVED CHANGES");
        EXPECT_EQ(bankList.presetBank.value, PresetBank::MyAmpPresets);
        answer(c.answer);
        ASSERT_TRUE(pumpUntil([&] { return current() == nullptr; }));
        EXPECT_EQ(bankList.presetBank.value == PresetBank::FactoryPresets, c.switches);
        // The save request reaches the simulator some time after the dialog closes, so it is
        // awaited.
        if (c.saves)
            EXPECT_TRUE(pumpUntil([&] { return saves > savesBefore; }));
        else
            EXPECT_EQ(saves, savesBefore);
    }
}

// A click through the window's peer, as the windowing system delivers it.
void clickThroughPeer(juce::Component& component)
{
    const auto centre = component.getLocalBounds().getCentre().toFloat();
    // First a move without buttons to bring the pointer over the component, then the press, then
    // the release that completes the click.
    ASSERT_TRUE(sendMouse(component, centre, juce::ModifierKeys()));
    ASSERT_TRUE(sendMouse(component, centre, juce::ModifierKeys::leftButtonModifier));
    ASSERT_TRUE(sendMouse(component, centre, juce::ModifierKeys()));
}

// While the factory bank's row is refused (unsaved edits with an amplifier), its Auto-Audition toggle
// still takes clicks; the rest of the row still asks about the edits.
TEST_F(RootFlowsWiringTest, TheRefusedFactoryRowsToggleStillSwitchesAutoAudition)
{
    buildSynchronised(true);
    ASSERT_TRUE(pumpUntil([&] { return app->signalChain().presetEdited.value; }));
    // Mouse events go in through a native window, so the root needs a peer of its own and has to
    // be showing before the clicks.
    root->addToDesktop(0);
    root->setVisible(true);
    ASSERT_TRUE(pumpUntil([&] { return root->getPeer() != nullptr && root->isShowing(); }));
    auto& banks = dynamic_cast<ui::MainNavBar&>(root->getMainNavBar()).getBankList();
    // The list returns null for a row without a component, for instance one scrolled out of view,
    // hence the check.
    auto* row = dynamic_cast<ui::DeviceListItem*>(banks.getComponentForRowNumber(1));
    ASSERT_NE(row, nullptr);
    auto& toggle = row->getToggle();
    ASSERT_TRUE(toggle.isEnabled());
    ASSERT_FALSE(app->deviceListViewModel().rowFilterAccepts(1)) << "the row is refused";
    // The connection's status overlays would block the clicks until their timers end them.
    auto* modals = juce::ModalComponentManager::getInstance();
    modals->cancelAllModalComponents();
    // Cancelled modal components leave the manager only once messages have run, so their number is
    // awaited.
    ASSERT_TRUE(pumpUntil([&] { return modals->getNumModalComponents() == 0; }));
    // Counts the prompts up to here: an unchanged count also rules out one that opened and closed
    // again during the click.
    const auto promptsBefore = RootNotifyFixture::shown.size();
    // Compared by change, so the test does not depend on whether the toggle starts on or off.
    const bool before = app->deviceListViewModel().items[1]->toggle.value;

    clickThroughPeer(toggle);
    ASSERT_TRUE(pumpUntil([&] { return app->deviceListViewModel().items[1]->toggle.value != before; }))
        << "the toggle, not the layer that refuses the row, takes the click";
    pumpPending();
    EXPECT_EQ(current(), nullptr) << "no prompt for the toggle";
    EXPECT_EQ(RootNotifyFixture::shown.size(), promptsBefore);
    EXPECT_EQ(app->deviceListViewModel().presetBank.value, PresetBank::MyAmpPresets);

    // The title lies in the row but outside the toggle, so this click meets the refusal. The cast
    // is needed because the row hands out its label as const while sendMouse takes a mutable
    // component.
    clickThroughPeer(const_cast<juce::Label&>(row->getTitleLabel()));
    ASSERT_TRUE(pumpUntil([&] { return current() != nullptr; })) << "the row itself is still refused";
    EXPECT_EQ(current()->getTitleLabel().getText(), "UNSAVED CHANGES");
    EXPECT_EQ(app->deviceListViewModel().presetBank.value, PresetBank::MyAmpPresets);
    // Removes the native window before the fixture tears the root down.
    root->removeFromDesktop();
}

} // namespace
} // namespace kvex::sevo::test
