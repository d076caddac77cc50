// The chain's own state: the derived properties, the focus rules, which reports are applied and
// when the empty-preset state is read again. Reports are handed to the chain as the message thread
// receives them; the chain's device is the connection manager's offline one.
#include "support/ChainRig.h"
#include "support/Reports.h"

#include "sevo-sdk/model/PresetName.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using chaintest::chainReport;
using chaintest::ChainRig;
using chaintest::Counter;
using chaintest::emptyPreset;
using chaintest::factoryPreset;
using chaintest::ReportFlags;
using kvex::sevo::ui::SignalChain;

// The first five flags are inputs and the last five the expected results, all given by position.
// Duplicate and rename have no column because the test expects them to equal isSlotPreset.
struct DerivedCase
{
    const char* name;
    bool connected, previewing, auditioning, edited, empty;
    bool editBlocked, isSlotPreset, canSave, canClear, saveAsRequired;
};

class DerivedProperties : public testing::TestWithParam<DerivedCase>
{
protected:
    ChainRig rig;
};

// Sets the five inputs one after another, compares the results, then takes the inputs back. Each
// set has to update the derived properties at once, as nothing is pumped in between.
TEST_P(DerivedProperties, FollowTheirInputs)
{
    const auto& c = GetParam();
    auto& chain = *rig.chain;
    // The flag is set directly, so no amplifier is involved and any combination can be reached,
    // even ones a device would hardly produce.
    rig.connected.set(c.connected);
    chain.previewing.set(c.previewing);
    chain.auditioning.set(c.auditioning);
    chain.presetEdited.set(c.edited);
    chain.isEmptyPreset.set(c.empty);

    // The rows follow these rules: editing is blocked when connected and previewing; a slot preset
    // is connected and neither previewed nor auditioned. Saving needs a connected audition or an
    // edited slot preset, clearing a slot preset that is edited or not empty. Save-as is required
    // without a slot preset or with an empty one. For "EditedEmptySlot" that gives slot, save,
    // clear and save-as all true, while "EditedPreview" can save nothing.
    EXPECT_EQ(chain.editBlocked.value, c.editBlocked);
    EXPECT_EQ(chain.isSlotPreset.value, c.isSlotPreset);
    EXPECT_EQ(chain.canSave.value, c.canSave);
    EXPECT_EQ(chain.canClear.value, c.canClear);
    EXPECT_EQ(chain.saveAsRequired.value, c.saveAsRequired);
    EXPECT_EQ(chain.canDuplicate.value, c.isSlotPreset);
    EXPECT_EQ(chain.canRename.value, c.isSlotPreset);

    // Back to the start, in another order: the rules hold whatever changed last.
    chain.isEmptyPreset.set(false);
    chain.presetEdited.set(false);
    chain.auditioning.set(false);
    chain.previewing.set(false);
    rig.connected.set(false);
    EXPECT_FALSE(chain.editBlocked.value || chain.isSlotPreset.value || chain.canSave.value ||
                 chain.canClear.value || chain.canDuplicate.value || chain.canRename.value);
    EXPECT_TRUE(chain.saveAsRequired.value);
}

// connected, previewing, auditioning, edited, empty | editBlocked, slot, save, clear, saveAs
INSTANTIATE_TEST_SUITE_P(
    SignalChain, DerivedProperties,
    testing::Values(
        DerivedCase{"Offline", false, false, false, false, false, false, false, false, false, true},
        DerivedCase{"OfflinePreviewIsNotBlocked", false, true, false, true, false, false, false, false, false,
                    true},
        DerivedCase{"OfflineAudition", false, false, true, true, true, false, false, false, false, true},
        DerivedCase{"SlotPreset", true, false, false, false, false, false, true, false, true, false},
        DerivedCase{"EditedSlotPreset", true, false, false, true, false, false, true, true, true, false},
        DerivedCase{"EmptySlot", true, false, false, false, true, false, true, false, false, true},
        DerivedCase{"EditedEmptySlot", true, false, false, true, true, false, true, true, true, true},
        DerivedCase{"Preview", true, true, false, false, false, true, false, false, false, true},
        DerivedCase{"EditedPreview", true, true, false, true, false, true, false, false, false, true},
        DerivedCase{"Audition", true, false, true, false, false, false, false, true, false, true},
        DerivedCase{"Everything", true, true, true, true, true, true, false, true, false, true}),
    [](const testing::TestParamInfo<DerivedCase>& derivedCase) { return derivedCase.param.name; });

TEST(SignalChainConstruction, WithoutAmplifier)
{
    ChainRig rig;
    const auto& chain = *rig.chain;
    EXPECT_TRUE(chain.saveAsRequired.value);
    EXPECT_FALSE(chain.editBlocked.value || chain.isSlotPreset.value || chain.canSave.value ||
                 chain.canClear.value || chain.canDuplicate.value || chain.canRename.value);
    EXPECT_TRUE(chain.autoAudition.value);
    // -1 stands for no slot, both here and in the reports of an audition.
    EXPECT_EQ(chain.activeIndex.value, -1);
    EXPECT_EQ(chain.stagedPresetIndex(), -1);
    EXPECT_TRUE(chain.active.value.nodeTree.empty());
}

TEST(SignalChainOffline, FactoryPresetIsAuditionedOnTheModelAndSavingAsksForASlot)
{
    ChainRig rig;
    auto& chain = *rig.chain;
    auto& events = kvex::test::AnalyticsRecorder::instance();
    chain.autoAudition.set(false); // offline, factory presets are always auditioned
    chain.auditionFactoryPreset(1);
    EXPECT_FALSE(chain.previewing.value);
    // The expected name is read from a model built from the same preset, so the test does not
    // depend on its wording.
    const std::string name =
        kvex::sevo::model::SignalChainModel(factoryPreset(1), 2).presetInfo().displayName();
    // The auditioned chain comes back as a posted report, not within the call, so the name has to
    // be waited for.
    ASSERT_TRUE(kvex::sevo::test::pumpUntil(
        [&] { return chain.active.value.signalChainModel.presetInfo().displayName() == name; }));
    EXPECT_FALSE(chain.editBlocked.value);

    Counter saveAs(chain.saveAsRequested);
    // Without a connection saveAsRequired is true, so saving raises the request for a slot and
    // does not store anything itself.
    chain.savePreset();
    EXPECT_EQ(saveAs.count, 1);
    // An event may arrive late, so an empty list proves something only after this wait.
    events.settle();
    EXPECT_EQ(chaintest::trackedNames(events), std::vector<std::string>{}) << "nothing is reported offline";
}

// focusBefore and auditioningBefore set the scene, flags and reportedNode describe the one report,
// and the last two fields are what it must lead to. focusMoved is the expected number of
// notifications.
struct FocusCase
{
    const char* name;
    std::string focusBefore;
    bool auditioningBefore;
    ReportFlags flags;
    std::string reportedNode;
    std::string focusAfter;
    int focusMoved;
};

class Focus : public testing::TestWithParam<FocusCase>
{
protected:
    ChainRig rig;
};

TEST_P(Focus, FollowsTheReportedNode)
{
    const auto& c = GetParam();
    auto& chain = *rig.chain;
    // Gives the chain its nodes first. The tested report is for the same slot 0, so no case
    // depends on a slot change.
    chain.onCurrentSignalChainInfo(chainReport(factoryPreset(0), 0));
    chain.setFocusedNode(c.focusBefore);
    // Decides whether the report counts as the first one of an audition, which keeps the focus, or
    // as a later one, which focuses its node.
    chain.auditioning.set(c.auditioningBefore);

    // Both counters start after the setup, since setFocusedNode and the first report notify as
    // well.
    Counter moved(chain.focusMoved);
    Counter stores(chain.active);
    chain.onCurrentSignalChainInfo(chainReport(factoryPreset(1), 0, c.flags, c.reportedNode));
    EXPECT_EQ(chain.active.value.focusedNodeId, c.focusAfter);
    EXPECT_EQ(moved.count, c.focusMoved);
    // A single store even when the focus moves: the chain and its focus reach listeners in one
    // record and never half changed.
    EXPECT_EQ(stores.count, 1);
    // "undo" comes in the field for the node id but is only a marker. Stored as the focus, it
    // would name a node that does not exist.
    EXPECT_NE(chain.active.value.focusedNodeId, "undo");
}

// The flags stand in the order edited, auditioning, loaded.
const ReportFlags load{false, false, true};
const ReportFlags edit{true, false, false};
const ReportFlags audition{false, true, false};

INSTANTIATE_TEST_SUITE_P(
    SignalChain, Focus,
    testing::Values(FocusCase{"LoadClearsTheFocus", "stomp", false, load, "", "", 1},
                    FocusCase{"LoadWithoutFocusMovesNothing", "", false, load, "", "", 0},
                    FocusCase{"UndoKeepsTheFocusAndMovesIt", "stomp", false, edit, "undo", "stomp", 1},
                    FocusCase{"UndoWithoutFocus", "", false, edit, "undo", "", 1},
                    FocusCase{"FirstAuditionReportKeepsTheFocus", "stomp", false, audition, "", "stomp", 1},
                    FocusCase{"LaterAuditionReportFocusesItsNode", "stomp", true, audition, "delay", "delay",
                              1},
                    FocusCase{"EditOfTheFocusedNodeKeepsIt", "stomp", false, edit, "stomp", "stomp", 0},
                    FocusCase{"EditOfAnotherNodeFocusesThatOne", "stomp", false, edit, "mod", "mod", 1}),
    [](const testing::TestParamInfo<FocusCase>& focusCase) { return focusCase.param.name; });

TEST(SignalChainFocus, SetFocusedNodeNotifiesOnlyForAnotherNode)
{
    ChainRig rig;
    auto& chain = *rig.chain;
    chain.onCurrentSignalChainInfo(chainReport(factoryPreset(0), 0));
    Counter stores(chain.active);
    chain.setFocusedNode("delay");
    EXPECT_EQ(stores.count, 1);
    // The same id again leaves the count at 1, so a view may repeat its selection without causing
    // a redraw through the record.
    chain.setFocusedNode("delay");
    EXPECT_EQ(stores.count, 1);
    EXPECT_EQ(chain.active.value.focusedNodeId, "delay");
}

// Starts online on slot 4 with a loaded chain, so that an ignored report leaves 4 behind and an
// applied one is visible.
class Reports : public testing::Test
{
protected:
    Reports()
        : chain(*rig.chain)
    {
        // Set without a device, because the derived properties the tests read are false or fixed
        // while offline.
        rig.connected.set(true);
        chain.onCurrentSignalChainInfo(chainReport(factoryPreset(0), 4));
    }

    ChainRig rig;
    SignalChain& chain;
};

TEST_F(Reports, SlotMinusOneIsIgnoredUnlessAuditioning)
{
    Counter stores(chain.active);
    Counter states(chain.chainStateChanged);
    Counter names(chain.presetName);

    // Slot -1 is turned away by both entry points. The call also passes edited as true, so a
    // partly applied call would show up in presetEdited below.
    chain.setActive(-1, kvex::sevo::interface::PresetName("A", "A"), true, false);
    chain.onCurrentSignalChainInfo(chainReport(factoryPreset(1), -1, {true, false, true}));
    EXPECT_EQ(stores.count + states.count + names.count, 0);
    EXPECT_EQ(chain.activeIndex.value, 4);
    EXPECT_FALSE(chain.presetEdited.value);

    // The same slot is accepted once the report is marked as an audition. The chain can then be
    // saved without an edit, but only to a slot the user picks.
    chain.onCurrentSignalChainInfo(chainReport(factoryPreset(1), -1, audition));
    EXPECT_EQ(stores.count, 1);
    EXPECT_EQ(chain.activeIndex.value, -1);
    EXPECT_TRUE(chain.auditioning.value);
    EXPECT_FALSE(chain.previewing.value);
    EXPECT_TRUE(chain.canSave.value);
    EXPECT_TRUE(chain.saveAsRequired.value);
}

TEST_F(Reports, EverySetActiveMakesANewName)
{
    Counter names(chain.presetName);
    Counter states(chain.chainStateChanged);
    const kvex::sevo::interface::PresetName name("SAME", "SAME");
    chain.setActive(4, name, false, false);
    // Keeps the first name so that it can be compared with the second one. The pointers are
    // compared, not the texts: equal names still have to be new objects, and each call notifies.
    const auto first = chain.presetName.value;
    chain.setActive(4, name, false, false);
    EXPECT_EQ(names.count, 2);
    EXPECT_EQ(states.count, 2);
    EXPECT_NE(chain.presetName.value, first);
    EXPECT_EQ(chain.presetName.value->displayName(), "SAME");
}

TEST_F(Reports, EmptyPresetStateIsReadOnSlotChangesAndUneditedReports)
{
    struct Step
    {
        nlohmann::json preset;
        kvex::sevo::interface::AmpIndex slot;
        bool edited;
        bool empty;
    };
    // Each step starts from the state the one before has left, so the order is part of the test.
    // The fixture begins on slot 4, which makes the first step a slot change. Step two then
    // reports a full chain on slot 7, yet the flag stays true because the report is edited and the
    // slot is the same.
    const std::vector<Step> steps{
        {emptyPreset(), 7, false, true},     // another slot, holding the empty preset
        {factoryPreset(2), 7, true, true},   // edited on the same slot: kept as loaded
        {factoryPreset(2), 7, false, false}, // saved or reloaded: read again
        {emptyPreset(), 7, true, false},     // edited back to empty: kept
        {emptyPreset(), 8, true, true},      // another slot: read, edited or not
        {factoryPreset(3), -1, true, false}, // an audition's chain: the slot changed
    };
    for (const auto& step : steps)
    {
        // The audition flag is set for slot -1 only, since such a report would otherwise be
        // ignored and the last step would test nothing.
        chain.onCurrentSignalChainInfo(
            chainReport(step.preset, step.slot, {step.edited, step.slot == -1, false}));
        EXPECT_EQ(chain.isEmptyPreset.value, step.empty) << "slot " << step.slot << " edited " << step.edited;
    }
}

TEST_F(Reports, EditedEmptyPresetKeepsAskingForSaveAs)
{
    chain.onCurrentSignalChainInfo(chainReport(emptyPreset(), 2, {false, false, true}));
    // An edit on the same slot does not read the state again, so the preset still counts as empty
    // although the chain now has content.
    chain.onCurrentSignalChainInfo(chainReport(factoryPreset(1), 2, edit, "stomp"));
    EXPECT_TRUE(chain.isEmptyPreset.value);
    EXPECT_TRUE(chain.saveAsRequired.value);
    EXPECT_TRUE(chain.canClear.value);

    // Declared before the connection, so it outlives the listener that writes to it.
    std::vector<std::pair<kvex::sevo::interface::AmpIndex, bool>> requests;
    const auto connection =
        chain.saveAsRequested.connect([&](kvex::sevo::interface::AmpIndex slot, bool isAuditioning)
                                      { requests.emplace_back(slot, isAuditioning); });
    chain.savePreset();
    // Exactly one request, naming the slot shown and stating that no audition is running.
    EXPECT_EQ(requests, (std::vector<std::pair<kvex::sevo::interface::AmpIndex, bool>>{{2, false}}));
}

TEST_F(Reports, NotificationsOfSetActiveComeBeforeTheNewRecord)
{
    std::vector<std::string> seen;
    const auto onState = chain.chainStateChanged.connect(
        [&]
        {
            // Runs while the record is still the old one: a listener of this signal may rely on
            // activeIndex but must not read the new chain from active.
            seen.push_back("state slot " + std::to_string(chain.activeIndex.value) + " record " +
                           chain.active.value.signalChainModel.presetInfo().displayName());
        });
    const auto onActive = chain.active.connect(
        [&](const SignalChain::Active& record)
        {
            seen.push_back("active slot " + std::to_string(chain.activeIndex.value) + " record " +
                           record.signalChainModel.presetInfo().displayName());
        });
    // Has to be read before the report, as the record is replaced during the call.
    const std::string before = chain.active.value.signalChainModel.presetInfo().displayName();
    chain.onCurrentSignalChainInfo(chainReport(factoryPreset(5), 6, load));
    const std::string after = chain.active.value.signalChainModel.presetInfo().displayName();
    // One comparison covers the order of the two signals, their number, and which record each one
    // sees.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"state slot 6 record " + before, "active slot 6 record " + after}));
}

} // namespace
