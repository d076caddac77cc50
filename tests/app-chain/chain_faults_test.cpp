// One scenario per fault the chain guards against: previews that would share the device's factory
// presets, previews ended by a list report, save-as of a previewed preset, a replaced device's model
// still calling in, reports the tree cannot hold, and tasks still posted when the chain goes.
#include "support/ChainRig.h"
#include "support/Reports.h"
#include "support/Wire.h"

#include "app-support/AnalyticsRecorder.h"
#include "common/LogCapture.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/NodeModelFactory.h"
#include "sevo-sdk/model/ParameterModelFactory.h"
#include "sevo-sdk/model/ParameterModelUpdate.h"
#include "sevo-sdk/model/PresetListInfo.h"
#include "sevo-sdk/util/ISerializable.h"
#include "ui-support/GuiTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using chaintest::chainReport;
using chaintest::ChainRig;
using chaintest::Counter;
using chaintest::factoryPreset;
using kvex::sevo::model::ParameterModelUpdate;
using kvex::sevo::test::pumpPending;
using kvex::sevo::test::pumpUntil;
using kvex::sevo::ui::SignalChain;
using nlohmann::json;

// Builds an update the way a view would send it: the parameter is looked up in the record, copied,
// and only the copy is moved. The record keeps its old position until the chain applies the
// update, which lets a test compare before and after.
ParameterModelUpdate updateOf(const SignalChain::Active& record, const std::string& nodeId,
                              const std::string& controlId, double position, bool updateControl)
{
    // The lookup hands out a weak reference; locking it keeps the parameter alive while it is
    // copied.
    const auto original = record.signalChainModel.nodeModelChainer()
                              .nodeModelForId(nodeId)
                              .parameterOwner()
                              .parameterForId(controlId)
                              .lock();
    // Without the copy, setNormalized would write straight into the record, and a test could not
    // tell an applied update from a dropped one.
    auto copy = kvex::sevo::model::ParameterModelFactory().makeCopy(original);
    copy->setNormalized(position);
    // With updateControl false the update is the echo of a control that has already moved; with
    // true the chain must move the control too.
    return ParameterModelUpdate{copy, updateControl};
}

// Starts each test online, with factory preset 0 as the amplifier's current preset. The amplifier
// counts slots from 1 and the chain from 0, so preset(10) on the amplifier is slot 9 in the chain.
class Connected : public testing::Test
{
protected:
    Connected()
        : chain(*rig.chain)
    {
        // The preset and the current slot are set here, before SetUp connects, so the device
        // already has them when the connection is made.
        rig.amp->setPreset(1, factoryPreset(0).dump());
        rig.amp->setCurrent(1, false);
    }

    // The connection is made here and not in the constructor because ASSERT_TRUE returns from its
    // function, which a constructor does not allow. A fatal failure here also keeps the test body
    // from running.
    void SetUp() override
    {
        ASSERT_TRUE(rig.connect());
        // The manager gives out a weak reference. Holding the device strongly keeps it and its
        // model usable even after a later connect replaces it.
        device = rig.manager.currentDevice().lock();
        ASSERT_TRUE(device);
    }

    void preview(kvex::sevo::interface::AmpIndex index)
    {
        // Turned off so that the selection stays a preview; this also needs the connection, as an
        // offline chain auditions in any case.
        chain.autoAudition.set(false);
        chain.auditionFactoryPreset(index);
        // A failed assertion returns from this helper only, and the calling test goes on.
        ASSERT_TRUE(chain.previewing.value);
    }

    ChainRig rig;
    // A reference into rig.chain, so rig has to be declared first. It dangles once a test resets
    // rig.chain; after that only rig and device may be used.
    SignalChain& chain;
    std::shared_ptr<kvex::sevo::interface::SevoDeviceBase> device;
};

TEST_F(Connected, PreviewOwnsADeepCopyOfTheFactoryPreset)
{
    const auto& factory = device->factoryPresets().signalChainModelForIndex(3);
    // The snapshot is text, which cannot change along with a parameter that the preview might
    // wrongly share.
    const std::string before = kvex::toJsonString(factory);
    preview(3);

    // Nothing of the record is the factory list's own.
    const auto& shown = chain.active.value.signalChainModel.nodeModelChainer();
    for (const auto& node : factory.nodeModelChainer())
    {
        const auto own = node.parameterOwner().dspParameters();
        const auto copies = shown.nodeModelForId(node.nodeId()).parameterOwner().dspParameters();
        // Fatal on a mismatch, because the loop below uses one index for both lists.
        ASSERT_EQ(own.size(), copies.size());
        for (std::size_t i = 0; i < own.size(); ++i)
        {
            // Compares the addresses of the parameter objects, not their values, which are
            // expected to be equal. Two expired references would both lock to null and fail here
            // as well.
            EXPECT_NE(own[i].lock(), copies[i].lock()) << node.nodeId();
        }
    }
    // What the shell and the views write into the record stays there, and the preview's
    // parameter updates are dropped.
    for (const auto& node : shown)
    {
        // The record is const here, but that does not reach the objects behind its references, so
        // the writes go through. If the factory list shared them, its text would now hold these
        // positions.
        for (const auto& parameter : node.parameterOwner().dspParameters())
        {
            parameter.lock()->setNormalized(1.0);
        }
    }
    chain.applyParameterUpdate(updateOf(chain.active.value, "amp", "gain", 0.0, true));
    EXPECT_EQ(kvex::toJsonString(factory), before);
}

TEST_F(Connected, RecordOfAChainReportOwnsItsParameters)
{
    // The report stays in a local, so the published parameters are still alive when their
    // addresses are compared with the record's.
    const auto report = chainReport(factoryPreset(2), 3, {false, false, true});
    device->modelObservable().publishCurrentSignalChain(report);
    // Publishing only posts a task. The chain sees the report when the posted tasks are run here.
    ASSERT_TRUE(chaintest::deliverPosted());
    const auto& shown = chain.active.value.signalChainModel;
    ASSERT_EQ(chain.activeIndex.value, 3);
    EXPECT_EQ(shown.deviceFamily(), report.signalChain->deviceFamily());
    for (const auto& node : report.signalChain->nodeModelChainer())
    {
        const auto published = node.parameterOwner().dspParameters();
        const auto own = shown.nodeModelChainer().nodeModelForId(node.nodeId()).parameterOwner().dspParameters();
        ASSERT_EQ(published.size(), own.size());
        for (std::size_t i = 0; i < own.size(); ++i)
        {
            EXPECT_NE(published[i].lock(), own[i].lock()) << node.nodeId();
        }
    }
}

TEST_F(Connected, PresetListReportKeepsThePreview)
{
    preview(2);
    // Created after the preview has started, so the notifications of the preview itself are not
    // counted.
    Counter stores(chain.active);
    Counter states(chain.chainStateChanged);
    kvex::sevo::interface::PresetListInfo list;
    list.presetName = kvex::sevo::interface::PresetName("SLOT 1", "SLOT 1");
    // Differs from the previewed index 2, so a chain that took over the list's index would show 0
    // below.
    list.currentPresetIndex = 0;
    device->modelObservable().publishPresetListInfo(list);
    ASSERT_TRUE(chaintest::deliverPosted());
    EXPECT_TRUE(chain.previewing.value);
    EXPECT_TRUE(chain.editBlocked.value);
    EXPECT_EQ(chain.activeIndex.value, 2);
    // Neither count can be negative, so a sum of 0 proves both are 0.
    EXPECT_EQ(stores.count + states.count, 0);

    // The audition's chain report ends it.
    chain.auditionStagedPreset();
    ASSERT_TRUE(pumpUntil([&] { return !chain.previewing.value; }));
    EXPECT_TRUE(chain.auditioning.value);
}

TEST_F(Connected, SaveAsDuringPreviewStoresTheFactoryChain)
{
    preview(4);
    // Marks the end of the connection's traffic, so that only messages caused by the save are
    // looked at.
    const auto mark = rig.amp->receivedCount();
    chain.savePresetAs(9, "PREVIEW SAVED   ");
    ASSERT_TRUE(rig.settleDevice());
    const auto sent = chaintest::sentSince(*rig.amp, mark);
    ASSERT_GE(sent.size(), 2u);
    // The order matters: the second message saves the current preset, so the factory preset has to
    // become current first. The other way round, slot 10 would get the chain that was current
    // before the preview.
    EXPECT_TRUE(sent[0].has_auditionpreset());
    EXPECT_TRUE(sent[1].has_savecurrentpresetto());

    std::vector<std::string> stored;
    const json preset = json::parse(rig.amp->preset(10));
    for (const auto& node : preset["audioGraph"]["nodes"])
    {
        // Node id and unit id are collected in chain order. Parameter positions are left out of
        // the comparison.
        stored.push_back(node["nodeId"].get<std::string>() + " " + node["CorvaneId"].get<std::string>());
    }
    std::vector<std::string> expected;
    const json factory = factoryPreset(4);
    for (const auto& node : factory["audioGraph"]["nodes"])
    {
        expected.push_back(node["nodeId"].get<std::string>() + " " + node["CorvaneId"].get<std::string>());
    }
    EXPECT_EQ(stored, expected);
    EXPECT_EQ(rig.amp->presetName(10), "PREVIEW SAVED   ");
}

TEST_F(Connected, ReplacedDevicesModelReachesNothing)
{
    const auto old = device;
    ASSERT_TRUE(rig.connect());
    const auto current = rig.manager.currentDevice().lock();
    ASSERT_NE(current, old) << "a new device object";
    // Runs what the second connection has posted, so the counters below start from a quiet chain.
    pumpPending();

    Counter stores(chain.active);
    Counter states(chain.chainStateChanged);
    Counter undo(chain.canUndo);
    old->modelObservable().publishCurrentSignalChain(chainReport(factoryPreset(7), 5, {true, false, true}));
    old->modelObservable().publishPresetEdited(true);
    old->modelObservable().publishUndoRedoState({true, true});
    ASSERT_TRUE(chaintest::deliverPosted());
    EXPECT_EQ(stores.count + states.count + undo.count, 0);

    // The new device's model still does.
    current->modelObservable().publishCurrentSignalChain(
        chainReport(factoryPreset(7), 5, {true, false, true}));
    ASSERT_TRUE(chaintest::deliverPosted());
    // Exactly one store: the new model is subscribed, and subscribed once.
    EXPECT_EQ(stores.count, 1);
    EXPECT_EQ(chain.activeIndex.value, 5);
}

TEST_F(Connected, ReportsTheTreeCannotHoldAreDropped)
{
    auto& events = kvex::test::AnalyticsRecorder::instance();
    // The recorder is a shared instance and may still hold events from the connection or from
    // earlier tests.
    events.clear();
    kvex::test::LogCapture log;
    Counter stores(chain.active);
    Counter states(chain.chainStateChanged);
    const auto indexBefore = chain.activeIndex.value;

    // A chain without an amplifier node.
    kvex::sevo::model::MutableSignalChainModel noAmp;
    noAmp.nodeModelChainer().pushBack(
        kvex::sevo::model::NodeModelFactory::instance().createNodeModel("DIRI_MildOverdrive", 2, "stomp"));
    kvex::sevo::interface::CurrentSignalChainInfo report;
    report.signalChain = std::make_shared<const kvex::sevo::model::SignalChainModel>(noAmp);
    report.currentPresetIndex = 8;
    // Marked as a load, so that applying it would show up as a "Preset Loaded" event in the count
    // at the end.
    report.presetLoaded = true;
    device->modelObservable().publishCurrentSignalChain(report);
    ASSERT_TRUE(chaintest::deliverPosted());
    EXPECT_EQ(stores.count + states.count, 0);
    EXPECT_EQ(chain.activeIndex.value, indexBefore);
    EXPECT_EQ(log.messages(spdlog::level::warn),
              std::vector<std::string>{"chain report dropped: NodeModelChainer::ampNodeModel not found"});

    // A parameter update for a node the shown chain lacks.
    const std::string chainBefore = kvex::toJsonString(chain.active.value.signalChainModel);
    // Keeps the var and not the juce::Value, since the Value would follow later writes and equal
    // itself.
    const juce::var gainBefore =
        chain.active.value.nodeTree.nodeForId("amp").paramterForId("gain").value.getValue();
    auto update = updateOf(chain.active.value, "amp", "gain", 0.0, true);
    // Only the node id is made wrong. The control id is still a real one, so the node lookup is
    // what has to fail.
    update.parameter->setNodeId("nowhere");
    chain.applyParameterUpdate(update);
    // The opposite case: the node "amp" exists, but the parameter is a copy of the stomp's
    // "drive", which the amplifier does not have.
    auto unknownControl = updateOf(chain.active.value, "amp", "gain", 0.0, true);
    unknownControl.parameter = kvex::sevo::model::ParameterModelFactory().makeCopy(
        chain.active.value.signalChainModel.nodeModelChainer()
            .nodeModelForId("stomp")
            .parameterOwner()
            .parameterForId("drive")
            .lock());
    unknownControl.parameter->setNodeId("amp");
    chain.applyParameterUpdate(unknownControl);
    EXPECT_EQ(kvex::toJsonString(chain.active.value.signalChainModel), chainBefore);
    EXPECT_EQ(chain.active.value.nodeTree.nodeForId("amp").paramterForId("gain").value.getValue(),
              gainBefore);
    // One warning from the dropped report and one from each of the two dropped updates: 1 + 2 = 3.
    EXPECT_EQ(log.messages(spdlog::level::warn).size(), 3u);

    // The next good report is applied; the dropped one sent no usage event.
    device->modelObservable().publishCurrentSignalChain(
        chainReport(factoryPreset(6), 8, {false, false, true}));
    ASSERT_TRUE(chaintest::deliverPosted());
    EXPECT_EQ(stores.count, 1);
    EXPECT_EQ(chain.activeIndex.value, 8);
    ASSERT_TRUE(events.waitForCount("Preset Loaded", 1));
    // After the first event has arrived, this leaves time for a late one, so a second event from
    // the dropped report would be counted.
    events.settle();
    EXPECT_EQ(events.count("Preset Loaded"), 1u);
}

TEST_F(Connected, ParameterUpdatesFollowTheWriterContract)
{
    // The entry is held by reference across the updates below, so they have to change it in place
    // and must not rebuild the tree.
    auto& entry = chain.active.value.nodeTree.nodeForId("stomp").paramterForId("drive");
    const juce::var shown = entry.value.getValue();
    const auto echo = updateOf(chain.active.value, "stomp", "drive", 0.9, false);
    chain.applyParameterUpdate(echo);
    EXPECT_EQ(entry.text.toString().toStdString(), echo.parameter->displayText());
    EXPECT_EQ(entry.value.getValue(), shown) << "the echo of a knob turn does not move the knob";
    // Taken once and read again after the next update. If that update put a new parameter in its
    // place, this pointer would stay near 0.9 while the entry moved to about 0.1.
    const auto model = chain.active.value.signalChainModel.nodeModelChainer()
                           .nodeModelForId("stomp")
                           .parameterOwner()
                           .parameterForId("drive")
                           .lock();
    EXPECT_DOUBLE_EQ(model->normalizedValue(), echo.parameter->normalizedValue());

    chain.applyParameterUpdate(updateOf(chain.active.value, "stomp", "drive", 0.1, true));
    EXPECT_DOUBLE_EQ(static_cast<double>(entry.value.getValue()), model->normalizedValue());

    // The test leaves it to the parameter's boolValue to say which state position 1.0 means. The
    // tree entry has to hold that state as a bool and not the number 1.0.
    auto bypass = updateOf(chain.active.value, "stomp", "bypass", 1.0, true);
    chain.applyParameterUpdate(bypass);
    const juce::var bypassed = chain.active.value.nodeTree.nodeForId("stomp").bypass().getValue();
    EXPECT_TRUE(bypassed.isBool());
    EXPECT_EQ(static_cast<bool>(bypassed), bypass.parameter->boolValue());
}

TEST_F(Connected, DestructionWithTasksPendingIsClean)
{
    // Nothing is pumped inside the loop, so what these 20 rounds post for 40 published values is
    // still waiting when the chain is destroyed.
    for (int i = 0; i < 20; ++i)
    {
        device->modelObservable().publishCurrentSignalChain(
            chainReport(factoryPreset(static_cast<std::size_t>(i % 5)), i, {false, false, true}));
        device->modelObservable().publishPresetEdited(i % 2 == 0);
    }
    rig.chain.reset();
    // Runs the waiting tasks after the chain is gone; each has to end without touching it.
    ASSERT_TRUE(chaintest::deliverPosted());
    // The device's model no longer holds any subscription of the chain.
    device->modelObservable().publishCurrentSignalChain(chainReport(factoryPreset(1), 3));
    ASSERT_TRUE(chaintest::deliverPosted());
}

} // namespace
