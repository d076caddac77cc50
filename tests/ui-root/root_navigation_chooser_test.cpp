// A click on an empty chain slot, with the simulated amplifier: the model chooser and its answers,
// or the audition prompt while a factory preset is staged; and the screens the navigation reports.
#include "support/RootNotifyFixture.h"

#include "application/ui/dialogs/ChangeEffectDialogComponent.h"
#include "application/ui/toolkit/DialogResult.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "sevo-sdk/interface/SevoDeviceBase.h"

namespace kvex::sevo::test
{
namespace
{

using ui::DialogResult::close;
using ui::DialogResult::confirm;
using ui::DialogResult::secondary;
using View = ui::Navigation::View;

// The tests open the chooser, swap a unit on the simulated amplifier, answer, and then compare
// three places: the simulator's slot, the app's chain model and the recorded usage reports. Tests
// that call build() without connect() run with no amplifier, as the simulator exists but is not
// attached.
class RootChooserTest : public RootNotifyFixture
{
protected:
    void connect()
    {
        attachment.emplace(sim);
        build();
        ASSERT_TRUE(pumpUntil(
            [&] { return app->deviceState().connected.value && !app->deviceState().synchronising.value; }));
        // The sync can be over before an active slot is known, and the tests need a loaded chain.
        ASSERT_TRUE(pumpUntil([&] { return app->signalChain().activeIndex.value >= 0; }));
        root->dismissDialog();
        pumpPending();
        // Reports are sent asynchronously: settling first lets those caused by connecting arrive,
        // so the clearing removes them and they cannot count towards a test.
        recorder.settle();
        recorder.clear();
    }

    // The first unit the amplifier offers for the slot other than the one in it.
    std::string otherUnitFor(const std::string& nodeId)
    {
        // Needs a connected amplifier: the locked pointer is used without a check, so connect()
        // has to come first.
        const auto device = app->connectionManager().currentDevice().lock();
        // The node's id doubles as the category to search, so "stomp" lists the units that fit the
        // stomp slot.
        for (const auto& unit : device->dspUnitsForCategory(nodeId))
            if (unit.corvaneId() != sim->nodeUnit(nodeId))
                return unit.corvaneId();
        // Empty if the amplifier offers no other unit; the caller checks for that before it swaps.
        return {};
    }

    // Opens the chooser on the empty stomp slot and swaps a unit in, as a choice in it does.
    void chooseInStompSlot()
    {
        // Focused first, as a click on the slot leaves it: the swap then moves no focus.
        app->signalChain().setFocusedNode("stomp");
        ASSERT_TRUE(pumpUntil([&] { return app->signalChain().active.value.focusedNodeId == "stomp"; }));
        root->onNodeSelected(ui::NodeState{"stomp", ui::SignalChain::passthruUnitId, true, false});
        // Looked up without pumping, so the chooser has to open within the call above.
        ASSERT_NE(dynamic_cast<ui::ChangeEffectDialogComponent*>(current()), nullptr);
        const auto unit = otherUnitFor("stomp");
        ASSERT_FALSE(unit.empty());
        // The swap goes straight to the device and leaves the dialog open, so each test can then
        // give its own answer.
        app->connectionManager().currentDevice().lock()->replaceNode(unit, "stomp");
        // Two waits, because the swap arrives in two places: first the simulator's slot has the
        // unit, then the app's chain model must show it, from which the reports take the effect's
        // name.
        ASSERT_TRUE(pumpUntil([&] { return sim->nodeUnit("stomp") == unit; }));
        ASSERT_TRUE(pumpUntil(
            [&]
            {
                return app->signalChain()
                           .active.value.signalChainModel.nodeModelChainer()
                           .nodeModelForId("stomp")
                           .corvaneId() == unit;
            }));
    }

    std::shared_ptr<ampsim::SimAmplifier> sim = std::make_shared<ampsim::SimAmplifier>(0x37);
    // Declared after the simulator and so destroyed before it.
    std::optional<ampsim::ScopedAttachment<ampsim::SimAmplifier>> attachment;
};

// Backing out has to undo the swap on the amplifier itself, leaving the slot with the passthru
// unit, and must not be reported as a swap.
TEST_F(RootChooserTest, TheSecondaryAnswerRestoresTheMarker)
{
    connect();
    chooseInStompSlot();
    answer(secondary);
    EXPECT_TRUE(pumpUntil([&] { return sim->nodeUnit("stomp") == ui::SignalChain::passthruUnitId; }));
    // A count of zero means something only after reports still under way have had time to arrive.
    recorder.settle();
    EXPECT_EQ(recorder.count("Effect Swapped"), 0u);
    EXPECT_EQ(app->navigation().view.value, View::Overview);
}

TEST_F(RootChooserTest, ConfirmingReportsAManualSwapAndKeepsTheChoice)
{
    connect();
    chooseInStompSlot();
    // The unit and the expected properties are copied before the answer, so they describe the
    // choice as it stood while the chooser was open.
    const auto unit = sim->nodeUnit("stomp");
    const auto& node =
        app->signalChain().active.value.signalChainModel.nodeModelChainer().nodeModelForId("stomp");
    const std::map<std::string, std::string> expected{{"effect_name", node.displayName()},
                                                      {"effect_category", node.nodeInfo().category()},
                                                      {"selection_mode", "manual"}};
    answer(confirm);
    ASSERT_TRUE(recorder.waitForCount("Effect Swapped", 1));
    EXPECT_EQ(tracked("Effect Swapped").front(), expected);
    EXPECT_EQ(sim->nodeUnit("stomp"), unit);
}

// The close icon also ends in a report, unlike the secondary answer; only the selection mode,
// "auto" instead of "manual", sets it apart from confirming.
TEST_F(RootChooserTest, TheCloseIconReportsAnAutomaticSwapOnly)
{
    connect();
    chooseInStompSlot();
    answer(close);
    ASSERT_TRUE(recorder.waitForCount("Effect Swapped", 1));
    EXPECT_EQ(tracked("Effect Swapped").front().at("selection_mode"), "auto");
}

TEST_F(RootChooserTest, TheAmplifierSlotReportsAnAmpSwap)
{
    connect();
    // Opened through the preset flows, because a click on an occupied slot leads to the detail
    // view. No unit is swapped here: confirming reports the one already in the amplifier slot.
    root->getPresetFlows().showModelChooser(ui::NodeState{"amp", sim->nodeUnit("amp"), false, true});
    ASSERT_NE(current(), nullptr);
    answer(confirm);
    ASSERT_TRUE(recorder.waitForCount("Amp Swapped", 1));
    const auto& node =
        app->signalChain().active.value.signalChainModel.nodeModelChainer().nodeModelForId("amp");
    EXPECT_EQ(
        tracked("Amp Swapped").front(),
        (std::map<std::string, std::string>{{"amp_name", node.displayName()}, {"selection_mode", "manual"}}));
}

// The signal is emitted by hand in place of a real undo step, and the chooser must be gone when
// emit returns.
TEST_F(RootChooserTest, ANewUndoStepClosesTheChooser)
{
    connect();
    root->onNodeSelected(ui::NodeState{"stomp", ui::SignalChain::passthruUnitId, true, false});
    ASSERT_NE(current(), nullptr);
    app->signalChain().focusMoved.emit();
    EXPECT_FALSE(root->getDialogs().isShowing());
}

TEST_F(RootChooserTest, WhileAFactoryPresetIsStagedAnEmptySlotAsksForTheAudition)
{
    connect();
    auto& chain = app->signalChain();
    // With auto-audition off, the factory preset is staged but not played, and this is what blocks
    // edits.
    chain.autoAudition.set(false);
    chain.auditionFactoryPreset(0);
    ASSERT_TRUE(pumpUntil([&] { return chain.editBlocked.value; }));

    root->onNodeSelected(ui::NodeState{"stomp", ui::SignalChain::passthruUnitId, true, false});
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->getTitleLabel().getText(), "AUDITION REQUIRED");
    EXPECT_EQ(app->navigation().view.value, View::Overview);
    answer(confirm); // "Yes, Audition"
    // Agreeing must reach the amplifier, so the simulator's own state is checked and not the
    // app's.
    EXPECT_TRUE(pumpUntil([&] { return sim->auditioning(); }));
}

// Two sources lead to the same prompt: an edit the chain refuses and a click on the blocked detail
// view. Declining in between closes the prompt without starting the audition, and the preset stays
// staged for the second one.
TEST_F(RootChooserTest, EditsRefusedWhileAFactoryPresetIsStagedAskForTheAudition)
{
    connect();
    auto& chain = app->signalChain();
    chain.autoAudition.set(false);
    chain.auditionFactoryPreset(1);
    ASSERT_TRUE(pumpUntil([&] { return chain.editBlocked.value; }));

    chain.editRefused.emit();
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->getTitleLabel().getText(), "AUDITION REQUIRED");
    answer(secondary);
    EXPECT_FALSE(root->getDialogs().isShowing());
    EXPECT_FALSE(sim->auditioning());

    root->getEffectDetail().blockedClick.emit();
    ASSERT_NE(current(), nullptr);
    EXPECT_EQ(current()->getTitleLabel().getText(), "AUDITION REQUIRED");
}

// The counterpart to the test above: the same signal, with no amplifier attached and no preset
// staged, must not open a dialog.
TEST_F(RootChooserTest, AnEditRefusedWhileNothingIsStagedAsksNothing)
{
    build();
    app->signalChain().editRefused.emit();
    EXPECT_FALSE(root->getDialogs().isShowing());
}

TEST_F(RootChooserTest, DetailAndSettingsAreReportedAsScreens)
{
    build();
    // Three view changes but two expected reports: the overview in the middle is not reported as a
    // screen.
    for (const auto view : {View::Detail, View::Overview, View::Settings})
        app->navigation().view.set(view);
    ASSERT_TRUE(recorder.waitUntil(
        [](const auto& events)
        {
            return std::count_if(events.begin(), events.end(),
                                 [](const auto& e) { return e.path == "/v1/screen"; }) == 2;
        }));
    // The wait ends as soon as two reports are in; settling gives an unwanted third one time to
    // arrive and fail the comparison below.
    recorder.settle();
    std::vector<std::string> screens;
    for (const auto& event : recorder.events())
        if (event.path == "/v1/screen")
            screens.push_back(event.name);
    // Reports may arrive out of order.
    std::sort(screens.begin(), screens.end());
    EXPECT_EQ(screens, (std::vector<std::string>{"Detail View", "Settings"}));
}

} // namespace
} // namespace kvex::sevo::test
