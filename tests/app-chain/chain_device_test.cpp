// The chain against the simulated amplifier: each editing operation on the wire, the chain reports
// that come back, and the usage events at the loopback analytics service.
#include "support/ChainRig.h"
#include "support/Reports.h"
#include "support/Wire.h"

#include "app-support/AnalyticsRecorder.h"
#include "common/LogCapture.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace
{
using chaintest::ChainRig;
using chaintest::Counter;
using chaintest::countSince;
using chaintest::factoryPreset;
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::NodeState;
using kvex::sevo::ui::SignalChain;
using kvex::test::AnalyticsRecorder;
using nlohmann::json;

// Works on its own copy, so the caller's preset is unchanged. A preset without a stomp node comes
// back as it was.
json withStompBypassed(json preset)
{
    for (auto& node : preset["audioGraph"]["nodes"])
    {
        if (node["nodeId"] == "stomp")
        {
            node["dspUnitParameters"]["bypass"] = true;
        }
    }
    return preset;
}

// A missing parameter and one of another type both give nullopt, so a comparison with
// optional(false) fails for them instead of passing as "not bypassed".
std::optional<bool> boolOf(const std::optional<kvex::ampsim::SimAmplifier::ParameterValue>& value)
{
    if (value && std::holds_alternative<bool>(*value))
    {
        return std::get<bool>(*value);
    }
    return std::nullopt;
}

// Starts each test connected, with three different presets in the first slots and the first one
// loaded. The chain member is a reference into the rig, so the rig has to be declared before it.
class DeviceScenario : public testing::Test
{
protected:
    DeviceScenario()
        : chain(*rig.chain)
    {
        // The amplifier counts slots from 1 and the chain from 0: slot 1 here is activeIndex 0 in
        // the tests. The stomp starts bypassed so that the first toggle has to switch the bypass
        // off.
        rig.amp->setPreset(1, withStompBypassed(factoryPreset(0)).dump());
        rig.amp->setPreset(2, factoryPreset(1).dump());
        rig.amp->setPreset(3, factoryPreset(2).dump());
        rig.amp->setCurrent(1, false);
    }

    // Connecting waits until the presets are stored, and sits here because a fatal assertion
    // cannot be used in a constructor.
    void SetUp() override { ASSERT_TRUE(rig.connect()); }

    // Looks the unit up in the chain as it is now, so the answer changes when a preset is loaded
    // or a node replaced.
    std::string unitOf(const std::string& nodeId) const
    {
        return chain.active.value.signalChainModel.nodeModelChainer().nodeModelForId(nodeId).corvaneId();
    }

    ChainRig rig;
    SignalChain& chain;
};

// Reads the name through the preset model, so tests compare display names and not the raw text in
// the JSON.
std::string displayNameOf(const json& preset)
{
    return kvex::sevo::model::SignalChainModel(preset, 2).presetInfo().displayName();
}

TEST_F(DeviceScenario, SynchronisedChainIsShown)
{
    EXPECT_EQ(chain.activeIndex.value, 0);
    EXPECT_EQ(chain.active.value.nodeTree.size(), 5u);
    EXPECT_FALSE(chain.isEmptyPreset.value);
    EXPECT_TRUE(chain.isSlotPreset.value);
    EXPECT_FALSE(chain.saveAsRequired.value);
    EXPECT_EQ(chain.presetName.value->displayName(), displayNameOf(factoryPreset(0)));
}

TEST_F(DeviceScenario, LoadReachesTheAmplifierAndIsReported)
{
    auto& events = AnalyticsRecorder::instance();
    // The recorder is shared by all tests in the process, so events from connecting or from
    // earlier tests are dropped before counting.
    events.clear();
    chain.loadPreset(2);
    ASSERT_TRUE(rig.waitForChain(2));
    // Index 2 in the chain is slot 3 on the amplifier.
    EXPECT_EQ(rig.amp->currentSlot(), 3);
    EXPECT_EQ(chain.presetName.value->displayName(), displayNameOf(factoryPreset(2)));
    EXPECT_EQ(chain.active.value.focusedNodeId, "");
    ASSERT_TRUE(events.waitForCount("Preset Loaded", 1));
    // Waiting for one event does not rule out a second; settling first lets a surplus one arrive
    // and fail the comparison of the full list.
    events.settle();
    EXPECT_EQ(chaintest::trackedNames(events), std::vector<std::string>{"Preset Loaded"});
    EXPECT_TRUE(events.tracked("Preset Loaded").front().properties.empty());
}

TEST_F(DeviceScenario, ParameterIsSentAndTheTreeLeftToTheKnob)
{
    // Kept to convert the knob position: 0.75 is normalized, while the amplifier receives the
    // value in the parameter's own range.
    const auto gain = chain.active.value.signalChainModel.nodeModelChainer()
                          .nodeModelForId("amp")
                          .parameterOwner()
                          .parameterForId("gain")
                          .lock();
    // setParameter only sends. The knob writes the tree itself, so the value shown must be the
    // same before and after the call.
    const juce::var shownBefore =
        chain.active.value.nodeTree.nodeForId("amp").paramterForId("gain").value.getValue();
    chain.setParameter(unitOf("amp"), "amp", "gain", 0.75);
    ASSERT_TRUE(rig.settleDevice());
    const auto value = rig.amp->parameter("amp", "gain");
    ASSERT_TRUE(value && std::holds_alternative<float>(*value));
    EXPECT_FLOAT_EQ(std::get<float>(*value), gain->floatForNormalized(0.75));
    EXPECT_EQ(chain.active.value.nodeTree.nodeForId("amp").paramterForId("gain").value.getValue(),
              shownBefore);
}

TEST_F(DeviceScenario, BypassTogglesWhatTheTreeShows)
{
    kvex::test::LogCapture log;
    // Counts below are totals since this mark, so they go 0, 1 and 1 through the three calls.
    const auto mark = rig.amp->receivedCount();
    chain.bypassNode("amp"); // the amplifier has no bypass parameter
    ASSERT_TRUE(rig.settleDevice());
    EXPECT_EQ(countSince(*rig.amp, mark, CorvaneMessageQZ::kSetDspUnitParameter), 0u);
    EXPECT_TRUE(log.messages(spdlog::level::warn).empty());

    // The tree shows bypass on, so toggling must send false; were it off, the check on the
    // amplifier would prove nothing.
    ASSERT_TRUE(static_cast<bool>(chain.active.value.nodeTree.nodeForId("stomp").bypass().getValue()));
    chain.bypassNode("stomp");
    ASSERT_TRUE(rig.settleDevice());
    EXPECT_EQ(countSince(*rig.amp, mark, CorvaneMessageQZ::kSetDspUnitParameter), 1u);
    EXPECT_EQ(boolOf(rig.amp->parameter("stomp", "bypass")), std::optional<bool>(false));

    // An unknown node is logged and otherwise ignored: the count stays at 1 and no exception
    // reaches the caller.
    chain.bypassNode("nowhere");
    ASSERT_TRUE(rig.settleDevice());
    EXPECT_EQ(countSince(*rig.amp, mark, CorvaneMessageQZ::kSetDspUnitParameter), 1u);
    EXPECT_EQ(
        log.messages(spdlog::level::warn),
        std::vector<std::string>{"could not bypass node nowhere NodeModelChainer::nodeModelForId not found"});
}

// Removing a node does not shorten the chain: the node keeps its id and its unit is replaced by
// the passthru. The undo step is closed by the amplifier's report, not by the call, so the test
// waits for both.
TEST_F(DeviceScenario, RemoveEmptiesTheSlotAndClosesOneUndoStep)
{
    const auto mark = rig.amp->receivedCount();
    chain.removeNode("delay");
    ASSERT_TRUE(pumpUntil(
        [&] {
            return chain.active.value.signalChainModel.nodeModelChainer()
                .nodeModelForId("delay")
                .isPassthru();
        }));
    EXPECT_EQ(chain.active.value.focusedNodeId, "delay");
    EXPECT_EQ(rig.amp->nodeUnit("delay"), SignalChain::passthruUnitId);
    const auto sent = chaintest::sentSince(*rig.amp, mark);
    ASSERT_FALSE(sent.empty());
    ASSERT_TRUE(sent.front().has_replacenode());
    EXPECT_EQ(sent.front().replacenode().nodeidtoreplace(), "delay");
    EXPECT_EQ(sent.front().replacenode().corvaneidtoreplacewith(), "DIRI_Passthru");

    auto& model = rig.latestModel();
    ASSERT_TRUE(pumpUntil([&] { return !model.completedActions().empty(); }));
    // A later report closes nothing more.
    chain.loadPreset(1);
    ASSERT_TRUE(rig.waitForChain(1));
    ASSERT_TRUE(rig.settleDevice());
    // Runs what is still queued on the message thread, so a second completion would show up before
    // the list is compared.
    kvex::sevo::test::pumpPending();
    EXPECT_EQ(model.completedActions(), std::vector<std::string>{"Remove Effect"});
}

// Builds the report an amplifier sends after a node was replaced, for tests that send it without a
// matching request.
CorvaneMessageQZ replacedOnTheAmplifier(const std::string& nodeId, const std::string& unit)
{
    CorvaneMessageQZ report;
    report.mutable_replacenodestatus()->set_nodeidreplaced(nodeId);
    report.mutable_replacenodestatus()->set_corvaneidreplaced(unit);
    return report;
}

TEST_F(DeviceScenario, RemovalIsClosedByTheReportOfItsOwnNode)
{
    auto& model = rig.latestModel();
    // Holding the answers keeps the removal pending for as long as the test needs; one held answer
    // shows that the request has arrived.
    rig.amp->holdAnswers(true);
    chain.removeNode("delay");
    ASSERT_TRUE(pumpUntil([&] { return rig.amp->heldAnswerCount() == 1; }));
    // A change the amplifier makes on its own is reported before the removal's answer.
    rig.amp->sendUnsolicited(replacedOnTheAmplifier("mod", "DIRI_Passthru"));
    // The focus moving to mod proves that the foreign report was handled; only then does an empty
    // list of completed actions mean anything.
    ASSERT_TRUE(pumpUntil([&] { return chain.active.value.focusedNodeId == "mod"; }));
    kvex::sevo::test::pumpPending();
    EXPECT_TRUE(model.completedActions().empty()) << "closed by the report of another node";

    rig.amp->holdAnswers(false);
    // Now the removal's own answer goes out, and it must close the step exactly once.
    rig.amp->releaseHeldAnswers();
    ASSERT_TRUE(pumpUntil([&] { return !model.completedActions().empty(); }));
    EXPECT_EQ(chain.active.value.focusedNodeId, "delay");
    ASSERT_TRUE(rig.settleModel());
    EXPECT_EQ(model.completedActions(), std::vector<std::string>{"Remove Effect"});
}

TEST_F(DeviceScenario, RemovalPendingOnAnotherDeviceIsDropped)
{
    // The removal is left unanswered when the connection ends, so it is still pending at the
    // disconnect.
    rig.amp->holdAnswers(true);
    chain.removeNode("delay");
    ASSERT_TRUE(pumpUntil([&] { return rig.amp->heldAnswerCount() == 1; }));
    rig.manager.disconnect();
    // Holding has to stop before reconnecting, or the new connection would wait for answers that
    // are kept back.
    rig.amp->holdAnswers(false);
    ASSERT_TRUE(rig.connect());
    // Fetched after reconnecting, so the check looks at the new connection's model and not at the
    // one that was dropped.
    auto& model = rig.latestModel();
    // The new device reports a change of the node the old one was asked to remove.
    rig.amp->sendUnsolicited(replacedOnTheAmplifier("delay", "DIRI_Passthru"));
    ASSERT_TRUE(pumpUntil([&] { return chain.active.value.focusedNodeId == "delay"; }));
    ASSERT_TRUE(rig.settleModel());
    EXPECT_TRUE(model.completedActions().empty());
}

TEST_F(DeviceScenario, SwapRequestNamesTheSlot)
{
    // Slot 4 is loaded below as index 3, to give a swap request for a node that holds only the
    // passthru.
    rig.amp->setPreset(4, chaintest::emptyPreset().dump());
    std::vector<NodeState> requests;
    const auto connection =
        chain.swapRequested.connect([&](const NodeState& state) { requests.push_back(state); });
    chain.swapNode("stomp");
    chain.swapNode("amp");
    chain.loadPreset(3);
    ASSERT_TRUE(rig.waitForChain(3));
    chain.swapNode("delay");

    kvex::test::LogCapture log;
    chain.swapNode("nowhere");
    // The third value is true only for the delay holding the passthru, the fourth only for the
    // amp. The unknown node adds a warning and no request.
    EXPECT_EQ(requests, (std::vector<NodeState>{{"stomp", "DIRI_MildOverdrive", false, false},
                                                {"amp", "DIRI_ChimeClassA", false, true},
                                                {"delay", "DIRI_Passthru", true, false}}));
    EXPECT_EQ(log.messages(spdlog::level::warn),
              std::vector<std::string>{
                  "could not find node model for nowhere NodeModelChainer::nodeModelForId not found"});
}

TEST_F(DeviceScenario, SaveAndSaveAsReachTheSlots)
{
    auto& events = AnalyticsRecorder::instance();
    events.clear();
    chain.setParameter(unitOf("stomp"), "stomp", "drive", 1.0);
    // The edited flag arrives later through the message loop, and saving before it is set would
    // not test an edited preset.
    ASSERT_TRUE(pumpUntil([&] { return chain.presetEdited.value; }));
    ASSERT_TRUE(chain.canSave.value);
    ASSERT_FALSE(chain.saveAsRequired.value);
    chain.savePreset();
    ASSERT_TRUE(rig.settleDevice());
    const auto saved = json::parse(rig.amp->preset(1));
    // The slot must hold what is being played; the next check rules out that both are simply the
    // old preset.
    EXPECT_EQ(saved, json::parse(rig.amp->currentPreset()));
    EXPECT_NE(saved, withStompBypassed(factoryPreset(0))) << "the edit was stored";

    chain.savePresetAs(9, "MY NEW  PRESET  ");
    ASSERT_TRUE(rig.settleDevice());
    EXPECT_EQ(rig.amp->presetName(10), "MY NEW  PRESET  ");
    // Index 9 is slot 10. Only the graph is compared, since the new name makes the rest of the
    // preset differ.
    EXPECT_EQ(json::parse(rig.amp->preset(10))["audioGraph"], saved["audioGraph"]);

    ASSERT_TRUE(events.waitForCount("Preset Saved", 2));
    events.settle();
    EXPECT_EQ(chaintest::trackedNames(events), (std::vector<std::string>{"Preset Saved", "Preset Saved"}));
}

TEST_F(DeviceScenario, AutoAuditionReportsTheFactoryPreset)
{
    auto& events = AnalyticsRecorder::instance();
    events.clear();
    ASSERT_TRUE(chain.autoAudition.value);
    chain.auditionFactoryPreset(2);
    // Waits for the name as well as the flag, because the chain could be auditioning before it
    // shows the requested preset.
    ASSERT_TRUE(pumpUntil(
        [&]
        {
            return chain.auditioning.value &&
                   chain.active.value.signalChainModel.presetInfo().displayName() ==
                       displayNameOf(factoryPreset(2));
        }));
    EXPECT_TRUE(rig.amp->auditioning());
    EXPECT_FALSE(chain.previewing.value);
    EXPECT_EQ(chain.stagedPresetIndex(), 2);
    EXPECT_TRUE(chain.canSave.value);
    // A factory preset under audition belongs to no slot, so it can be saved, but only to a slot
    // the user picks.
    EXPECT_TRUE(chain.saveAsRequired.value);
    ASSERT_TRUE(events.waitForCount("Factory Preset Auditioned", 1));
    events.settle();
    const auto sent = events.tracked("Factory Preset Auditioned");
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent.front().properties,
              (json{{"audition_mode", "auto"}, {"preset_name", displayNameOf(factoryPreset(2))}}));

    // An index beyond the factory presets: the audition fails inside, the report raises.
    kvex::test::LogCapture log;
    EXPECT_THROW(chain.auditionFactoryPreset(1000), std::out_of_range);
    ASSERT_TRUE(events.waitForCount("Error - Load Factory Preset", 1));
    EXPECT_EQ(log.messages(spdlog::level::warn),
              std::vector<std::string>{
                  "Failed to load staged preset: FactoryPresetsModel::jsonForIndex out of bounds"});
}

TEST_F(DeviceScenario, EditsAreRefusedWhilePreviewingButLoadSaveAndAuditionAct)
{
    // Without automatic audition the factory preset is only staged: the chain shows it while the
    // amplifier plays on as before.
    chain.autoAudition.set(false);
    // Taken before staging, so the count further down also proves that staging sends nothing.
    const auto mark = rig.amp->receivedCount();
    chain.auditionFactoryPreset(4);
    ASSERT_TRUE(chain.previewing.value);
    ASSERT_TRUE(chain.editBlocked.value);
    EXPECT_EQ(chain.activeIndex.value, 4);
    EXPECT_EQ(chain.presetName.value->displayName(), displayNameOf(factoryPreset(4)));

    // The counters show what each call sets off: every edit adds one refusal, and neither a swap
    // request nor a new active chain may follow.
    Counter refused(chain.editRefused);
    Counter stores(chain.active);
    Counter swaps(chain.swapRequested);
    kvex::test::LogCapture log;
    chain.setParameter(unitOf("amp"), "amp", "gain", 0.2);
    EXPECT_EQ(refused.count, 1);
    chain.bypassNode("stomp");
    EXPECT_EQ(refused.count, 2);
    chain.removeNode("stomp");
    EXPECT_EQ(refused.count, 3);
    chain.swapNode("stomp");
    EXPECT_EQ(refused.count, 4);
    EXPECT_EQ(swaps.count + stores.count, 0);
    EXPECT_TRUE(log.messages(spdlog::level::warn).empty());

    Counter saveAs(chain.saveAsRequested);
    // Saving is not refused like an edit; it turns into a request for Save As, and nothing is sent
    // yet.
    chain.savePreset();
    EXPECT_EQ(saveAs.count, 1);
    ASSERT_TRUE(rig.settleDevice());
    EXPECT_EQ(chaintest::sentSince(*rig.amp, mark).size(), 1u) << "only the settling request";

    // Auditioning the staged preset ends the preview and reaches the amplifier.
    chain.auditionStagedPreset();
    ASSERT_TRUE(pumpUntil([&] { return !chain.previewing.value && chain.auditioning.value; }));
    EXPECT_TRUE(rig.amp->auditioning());
    chain.loadPreset(1);
    ASSERT_TRUE(rig.waitForChain(1));
    EXPECT_EQ(rig.amp->currentSlot(), 2);
    // Still 4: saving, auditioning and loading were not counted as refused edits.
    EXPECT_EQ(refused.count, 4);
}

// A parameter the unit does not have is reported through the return values, as a failed parse and
// kind 4, and not by an exception.
TEST_F(DeviceScenario, TypedEntriesGoThroughTheDevice)
{
    const auto unit = unitOf("amp");
    const auto parsed = chain.parseParameterEntry(unit, "gain", "5");
    EXPECT_TRUE(parsed.ok);
    EXPECT_FALSE(chain.parseParameterEntry(unit, "nothing", "5").ok);
    EXPECT_EQ(chain.parameterEntryKind(unit, "gain"), 0);
    EXPECT_EQ(chain.parameterEntryKind(unit, "nothing"), 4);
    EXPECT_EQ(chain.parameterUnits(unit, "nothing"), "");
}

} // namespace
