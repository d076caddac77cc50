/*
 * Drives a device model with edit events and direct calls, then checks its undo history, its
 * published lines and the events it posts to the device handler. The fixture leaves slot 0 loaded
 * and one history entry, "Loaded preset 1", so expected captions and positions count from there.
 * An edit goes from the event into the model's chain and on to the log as text lines, while undo,
 * redo and marker restore send a whole chain out through the stub handler. Taking from the log or
 * the stub empties it, so a check sees what happened since the last take.
 */
#include "common/LogCapture.h"
#include "support/ModelHarness.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
using namespace kvex::sevo;
using namespace kvex::sevo::events;
using model::SevoDeviceModel;
using testsupport::DeviceHandlerStub;
using kvex::test::LogCapture;
using testsupport::presetJson;
using testsupport::PublicationLog;
using Lines = std::vector<std::string>;
using Captions = std::vector<std::string>;

// In the expected lines "undoRedo XY", X says whether undo is possible and Y whether redo is: 10
// at the newest entry with older ones before it, 11 in the middle, 00 when there is nowhere to go.
class DeviceModelEditsTest : public testing::Test
{
protected:
    DeviceModelEditsTest()
    {
        model.setDeviceEventHandler(&device);
        apply(std::make_unique<PresetRequestedEvent>(0, presetJson(2, "FIRST   PRESET  ")));
        apply(std::make_unique<PresetRequestedEvent>(1, presetJson(2, "SECOND  PRESET  ")));
        apply(std::make_unique<LoadPresetEvent>(0));
        // The setup publishes lines of its own. Left in the log, they would stand in front of the
        // exact lists the tests compare with.
        log.take();
    }
    // The model holds the address of a sibling member, so it is detached before the members are
    // destroyed.
    ~DeviceModelEditsTest() override { model.setDeviceEventHandler(nullptr); }

    bool apply(std::unique_ptr<EventBase> event) { return model.eventHandler().matchEvent(std::move(event)); }
    // The report flag becomes the event's first argument: false stands for a knob turned in the
    // app, true for a value the amplifier reports.
    void knob(const std::string& node, const std::string& parameter, float value, bool report = false)
    {
        apply(std::make_unique<ParamTypeEvent<float>>(report, node, parameter, value));
    }
    // The chain that reached the device handler last, as a preset document.
    nlohmann::json lastSent()
    {
        // Taking empties the stub, so posts before the last one are dropped too and no later check
        // can see them.
        auto posted = device.takePosted();
        EXPECT_FALSE(posted.empty());
        if (posted.empty())
        {
            // A null document makes the at() calls in parameterIn throw, so a test does not go on
            // to compare numbers that were never sent.
            return nullptr;
        }
        // A chain goes out as one of two event types, depending on whether the model is
        // auditioning. Both carry the same kind of document, so callers need not know which one
        // came.
        const EventBase& e = *posted.back();
        if (isA<CurrentPresetSetEvent>(e))
        {
            return nlohmann::json::parse(static_cast<const CurrentPresetSetEvent&>(e).presetJson);
        }
        EXPECT_TRUE(isA<AuditionPresetEvent>(e));
        return nlohmann::json::parse(static_cast<const AuditionPresetEvent&>(e).presetJson);
    }
    // Finds the node by id, not by its place in the chain. A missing node is recorded as a failure
    // and yields -1, a value no test expects, while a missing parameter throws from at().
    static double parameterIn(const nlohmann::json& preset, const std::string& node,
                              const std::string& parameter)
    {
        for (const auto& n : preset.at("audioGraph").at("nodes"))
        {
            if (n.at("nodeId") == node)
            {
                return n.at("dspUnitParameters").at(parameter).get<double>();
            }
        }
        ADD_FAILURE() << "no node " << node;
        return -1;
    }

    // Declaration order counts. The log is built from the model's observable, so it must come
    // after the model and is destroyed before it. The capture comes first and is therefore in
    // place while the rest is set up.
    LogCapture capture;
    DeviceHandlerStub device;
    SevoDeviceModel model{2};
    PublicationLog log{model.observable()};
};

// Turns of one knob stay a single pending edit. It becomes a history entry when another parameter
// is turned or an undo arrives, yet undo is announced as possible from the first turn.
TEST_F(DeviceModelEditsTest, KnobTurnsCoalesceAndUndoReturnsToTheFirstKnobsLastValue)
{
    knob("amp", "gain", 0.7F);
    EXPECT_EQ(log.take(), (Lines{"parameter amp.gain control=0", "undoRedo 10"}))
        << "undo is possible at once";
    knob("amp", "gain", 0.8F);
    EXPECT_EQ(log.take(), (Lines{"parameter amp.gain control=0"})) << "the same knob again records nothing";
    knob("amp", "treb", 0.3F);
    // The first line comes from gain's pending edit becoming an entry, and the last from treb now
    // being pending in its turn.
    EXPECT_EQ(log.take(), (Lines{"undoRedo 10", "parameter amp.treb control=0", "undoRedo 10"}));
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1", "Parameter changed"}));

    // Undo first commits the pending treb edit, giving three entries with position 2, and then
    // steps back to 1. That is why two lines are published: 10 after the commit, 11 after the
    // step.
    apply(std::make_unique<UndoEvent>());
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1", "Parameter changed", "Parameter changed"}));
    EXPECT_EQ(model.undoPosition(), 1u);
    EXPECT_EQ(log.take(), (Lines{"undoRedo 10", "undoRedo 11"}));
    const auto sent = lastSent();
    EXPECT_NEAR(parameterIn(sent, "amp", "gain"), 0.8, 1e-6) << "the entry holds A's last value";
    EXPECT_NEAR(parameterIn(sent, "amp", "treb"), 0.5, 1e-6) << "and not B's change";
}

// Going from gain to treb and back to gain would record entries if the app had turned the knobs.
// As reports, the same three changes leave the history at its one entry.
TEST_F(DeviceModelEditsTest, AmplifierReportsRecordNothingButMoveTheControl)
{
    knob("amp", "gain", 0.7F, true);
    knob("amp", "treb", 0.2F, true);
    knob("amp", "gain", 0.6F, true);
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1"}));
    EXPECT_EQ(log.take(), (Lines{"parameter amp.gain control=1", "undoRedo 10",
                                 "parameter amp.treb control=1", "parameter amp.gain control=1"}));
    // The last report was for gain, so turning bass in the app counts as a change of parameter and
    // gain's edit is recorded.
    knob("amp", "bass", 0.1F);
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1", "Parameter changed"}))
        << "a report still makes its parameter the last edited one";
}

// A float knob turned in the app is published with control=0, but a bypass switched from the app
// gets control=1, as the amplifier's reports do.
TEST_F(DeviceModelEditsTest, BypassFromTheAppMovesTheControl)
{
    apply(std::make_unique<ParamTypeEvent<bool>>(false, "stomp", "bypass", true));
    EXPECT_EQ(log.take(), (Lines{"parameter stomp.bypass control=1", "undoRedo 10"}));
}

TEST_F(DeviceModelEditsTest, APublishedParameterIsACopy)
{
    knob("amp", "gain", 0.7F);
    const auto update = log.lastParameter();
    // The assertion ends the test if either pointer is empty, because the next line writes through
    // both.
    ASSERT_TRUE(update && update->parameter);
    update->parameter->setFloatValue(0.1F);
    knob("amp", "gain", 0.7F);
    EXPECT_NEAR(log.lastParameter()->parameter->floatValue(), 0.7F, 1e-6);
}

// The pending gain edit is committed before the node is looked up. The failing edit therefore
// still leaves one new entry and one undoRedo line, but no parameter line.
TEST_F(DeviceModelEditsTest, AParameterOfAMissingNodeFailsAfterTheCoalescing)
{
    knob("amp", "gain", 0.7F);
    log.take();
    knob("nowhere", "gain", 0.2F);
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1", "Parameter changed"}));
    EXPECT_EQ(log.take(), (Lines{"undoRedo 10"}));
    bool logged = false;
    for (const auto& r : capture.records())
    {
        logged = logged || r.message.find("NodeModelChainer::nodeModelForId not found") != std::string::npos;
    }
    EXPECT_TRUE(logged);
    knob("amp", "nothing", 0.2F);
    EXPECT_EQ(log.take(), (Lines{"undoRedo 10"})) << "an unknown parameter publishes nothing of its own";
}

// With "Loaded preset 1" there are 131 entries in all. A limit of 128 drops the three oldest,
// which are that one, "step 0" and "step 1", so "step 2" comes first and the position rests on the
// last index, 127.
TEST_F(DeviceModelEditsTest, AHundredAndThirtyEntriesKeepTheNewestHundredAndTwentyEight)
{
    for (int i = 0; i < 130; ++i)
    {
        model.pushUndo("step " + std::to_string(i));
    }
    const auto captions = model.undoCaptions();
    ASSERT_EQ(captions.size(), 128u);
    EXPECT_EQ(captions.front(), "step 2");
    EXPECT_EQ(captions.back(), "step 129");
    EXPECT_EQ(model.undoPosition(), 127u);
    const auto published = log.take();
    // A push that drops the oldest entry still publishes, so the count follows the 130 pushes and
    // not the 128 entries kept.
    EXPECT_EQ(published.size(), 130u);
    EXPECT_EQ(published.back(), "undoRedo 10");
}

// Undo needs an entry before the current one. Clearing publishes 00, the first push still has
// nothing before it, and the second push is the first that can be undone.
TEST_F(DeviceModelEditsTest, TheFirstEntryOfAnEmptyHistoryAllowsNothing)
{
    model.clearUndo();
    model.pushUndo("first");
    EXPECT_EQ(log.take(), (Lines{"undoRedo 00", "undoRedo 00"}));
    model.pushUndo("second");
    EXPECT_EQ(log.take(), (Lines{"undoRedo 10"}));
}

// The single entry left by the fixture is both the oldest and the newest, so this covers both ends
// at once.
TEST_F(DeviceModelEditsTest, UndoAndRedoAtTheEndsDoNothing)
{
    apply(std::make_unique<RedoEvent>());
    apply(std::make_unique<UndoEvent>());
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(device.takePosted().empty());
}

TEST_F(DeviceModelEditsTest, ARecordAfterTwoUndosDropsTheRedoTail)
{
    model.pushUndo("a");
    model.pushUndo("b");
    model.pushUndo("c");
    // Positions go from 3 to 1, which is "a". The next push then cuts "b" and "c" and lands at 2.
    apply(std::make_unique<UndoEvent>());
    apply(std::make_unique<UndoEvent>());
    EXPECT_EQ(model.undoPosition(), 1u);
    model.pushUndo("d");
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1", "a", "d"}));
    EXPECT_EQ(model.undoPosition(), 2u);
}

TEST_F(DeviceModelEditsTest, AfterAnUndoTheLastKnobKeepsTheRedoEntries)
{
    knob("amp", "gain", 0.7F);
    knob("amp", "treb", 0.3F);
    apply(std::make_unique<UndoEvent>());
    ASSERT_EQ(model.undoPosition(), 1u);
    log.take();
    // Treb is still the last edited parameter after the undo, so this turn only changes the chain.
    // The redo tail is cut when an entry is recorded, not when a value changes.
    knob("amp", "treb", 0.4F);
    EXPECT_EQ(model.undoCaptions().size(), 3u) << "the same parameter again records nothing";
    EXPECT_EQ(log.take(), (Lines{"parameter amp.treb control=0", "undoRedo 11"})) << "redo stays possible";

    // Turning bass commits the treb edit at position 2, where the old treb entry stood. The list
    // still has three captions, though the last is a new entry.
    knob("amp", "bass", 0.1F);
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1", "Parameter changed", "Parameter changed"}));
    EXPECT_EQ(model.undoPosition(), 2u) << "another parameter records an entry in place of the redo tail";
    // Drops the chain posted by the undo, so the check below sees what the redo alone posts.
    device.takePosted();
    apply(std::make_unique<RedoEvent>());
    EXPECT_TRUE(device.takePosted().empty()) << "nothing left to redo";
}

TEST_F(DeviceModelEditsTest, UndoWhileAuditioningSendsAnAudition)
{
    apply(std::make_unique<AuditionStatusRequestedEvent>(true));
    model.pushUndo("a");
    // Empties the stub, since the size check below must count the undo's post alone.
    device.takePosted();
    apply(std::make_unique<UndoEvent>());
    const auto posted = device.takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(isA<AuditionPresetEvent>(*posted[0]));
    EXPECT_TRUE(posted[0]->isAudition);
}

// Node edits: the caption each records, whether it records at all, and the focus it publishes.
struct NodeEditCase
{
    // Used as part of the test's name, so it must be unique and made of letters and digits.
    const char* name;
    // A factory and not an event, because handling takes ownership and a unique_ptr cannot be
    // copied out of the shared case.
    std::function<std::unique_ptr<EventBase>()> make;
    // Copied to isUnsolicited: true for a change the amplifier reports by itself, false for one
    // that answers the app.
    bool unsolicited;
    // Captions expected after "Loaded preset 1"; empty when the edit records nothing.
    Captions addedCaptions;
    std::string focus;
};

class NodeEditTest : public DeviceModelEditsTest, public testing::WithParamInterface<NodeEditCase>
{
};

// A node edit publishes its chain even when it records nothing, and never marks it as a loaded
// preset.
TEST_P(NodeEditTest, RecordsAndFocusesAsListed)
{
    auto event = GetParam().make();
    event->isUnsolicited = GetParam().unsolicited;
    apply(std::move(event));
    Captions expected{"Loaded preset 1"};
    expected.insert(expected.end(), GetParam().addedCaptions.begin(), GetParam().addedCaptions.end());
    EXPECT_EQ(model.undoCaptions(), expected);
    const auto chain = log.lastChain();
    ASSERT_TRUE(chain);
    EXPECT_FALSE(chain->presetLoaded);
    EXPECT_EQ(chain->focusNodeId, GetParam().focus);
}

// Inserts and replacements record when unsolicited, while the removals record with the flag false.
// The focus is the id of the new node, or the id asked to be removed, even if no such node exists.
INSTANTIATE_TEST_SUITE_P(
    Nodes, NodeEditTest,
    testing::Values(
        NodeEditCase{"removeRecords",
                     [] { return std::make_unique<DeleteNodeEvent>("stomp", ""); },
                     false,
                     {"Effect removed"},
                     "stomp"},
        NodeEditCase{"removeOfAnAbsentIdStillRecords",
                     [] { return std::make_unique<DeleteNodeEvent>("nowhere", ""); },
                     false,
                     {"Effect removed"},
                     "nowhere"},
        NodeEditCase{"insertAnsweredRecordsNothing",
                     []
                     { return std::make_unique<NodeInsertedAfterEvent>("amp", "DIRI_CleanBoost", "boost2"); },
                     false,
                     {},
                     "boost2"},
        NodeEditCase{
            "insertReportedRecordsAdded",
            [] { return std::make_unique<NodeInsertedBeforeEvent>("amp", "DIRI_CleanBoost", "boost2"); },
            true,
            {"Effect added"},
            "boost2"},
        NodeEditCase{"replaceKeepingTheIdRecordsSwapped",
                     [] { return std::make_unique<NodeReplacedEvent>("stomp", "DIRI_CleanBoost", "stomp"); },
                     true,
                     {"Effect swapped"},
                     "stomp"},
        NodeEditCase{"replaceAnsweredRecordsNothing",
                     [] { return std::make_unique<NodeReplacedEvent>("stomp", "DIRI_CleanBoost", "stomp"); },
                     false,
                     {},
                     "stomp"}),
    [](const testing::TestParamInfo<NodeEditCase>& info) { return std::string(info.param.name); });

// Captions are compared exactly: this path writes "Parameter Changed" with a capital C, unlike the
// knob path. The replacement is not marked unsolicited and adds no entry of its own.
TEST_F(DeviceModelEditsTest, AReplacementCommitsAPendingKnobFirstWithItsOwnCaption)
{
    knob("amp", "gain", 0.7F);
    apply(std::make_unique<NodeReplacedEvent>("stomp", "DIRI_CleanBoost", "stomp"));
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1", "Parameter Changed"}));
}

// A move names no node to focus, unlike the insert, remove and replace cases above.
TEST_F(DeviceModelEditsTest, MovingANodeRecordsEffectMoved)
{
    model.moveNode(0, 2);
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1", "Effect moved"}));
    EXPECT_EQ(log.lastChain()->focusNodeId, "");
}

TEST_F(DeviceModelEditsTest, AChangedPublishedChainLeavesTheModelsChainAlone)
{
    apply(std::make_unique<DeleteNodeEvent>("stomp", ""));
    const auto chain = log.lastChain();
    ASSERT_TRUE(chain);
    ASSERT_TRUE(chain->signalChain);
    const auto& node = chain->signalChain->nodeModelChainer().nodeModelForId("amp");
    // Writes to the published chain's gain. If the model shared that parameter, its own chain
    // would serialize 0.01 below and not the preset's 0.5.
    node.parameterOwner().parameterForId("gain").lock()->setFloatValue(0.01F);
    model.pushUndo("snapshot");
    EXPECT_NEAR(
        parameterIn(nlohmann::json::parse(kvex::toJsonString(model.currentSignalChain())), "amp", "gain"),
        0.5, 1e-6);
}

// Marker: what restoring it asks of the amplifier, by the state it was captured in.
TEST_F(DeviceModelEditsTest, RestoringAMarkerReloadsSendsOrAuditionsByTheCapturedState)
{
    apply(std::make_unique<RestoreMarkerEvent>());
    EXPECT_TRUE(device.takePosted().empty()) << "no marker, nothing posted";

    // Slot 0 is loaded and unedited, so the slot number is enough and the amplifier is asked to
    // load it again.
    apply(std::make_unique<CaptureMarkerEvent>("tentative"));
    apply(std::make_unique<RestoreMarkerEvent>());
    auto posted = device.takePosted();
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_TRUE(isA<LoadPresetEvent>(*posted[0]));
    EXPECT_EQ(static_cast<LoadPresetEvent&>(*posted[0]).slotIndex, 0u);
    EXPECT_TRUE(model.hasMarker()) << "the marker stays held";

    // Once edited, the chain is no longer what slot 0 holds, so the chain itself is sent. The new
    // capture replaces the marker still held; otherwise another load would be posted.
    apply(std::make_unique<PresetEditedStatusEvent>(true));
    apply(std::make_unique<CaptureMarkerEvent>("tentative"));
    apply(std::make_unique<RestoreMarkerEvent>());
    posted = device.takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(isA<CurrentPresetSetEvent>(*posted[0]));

    apply(std::make_unique<AuditionStatusRequestedEvent>(true));
    apply(std::make_unique<CaptureMarkerEvent>("tentative"));
    apply(std::make_unique<RestoreMarkerEvent>());
    posted = device.takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(isA<AuditionPresetEvent>(*posted[0]));
}

// A fresh model has loaded nothing and so has no slot index to reload. Restoring must fall back on
// sending the chain.
TEST_F(DeviceModelEditsTest, AMarkerWithoutASlotIsSentAsTheCurrentPresetNeverAsALoadOfSlotMinusOne)
{
    SevoDeviceModel fresh{2};
    DeviceHandlerStub freshDevice;
    fresh.setDeviceEventHandler(&freshDevice);
    fresh.captureMarker("no slot yet");
    fresh.restoreMarker();
    const auto posted = freshDevice.takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_TRUE(isA<CurrentPresetSetEvent>(*posted[0]));
    // freshDevice is declared after fresh and is destroyed first, so it is detached before the
    // model could be left with its address.
    fresh.setDeviceEventHandler(nullptr);
}

TEST_F(DeviceModelEditsTest, UserActionCompleteRecordsItsCaptionAndDropsTheMarker)
{
    apply(std::make_unique<CaptureMarkerEvent>("tentative"));
    apply(std::make_unique<UserActionCompleteEvent>("Effect added"));
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1", "Effect added"}));
    EXPECT_FALSE(model.hasMarker());
}

// The removal publishes its chain with the focus "stomp" and leaves the marker held. Loading slot
// 1 then drops it.
TEST_F(DeviceModelEditsTest, PublishingWithEmptyFocusDropsTheMarkerAndANodeFocusKeepsIt)
{
    apply(std::make_unique<CaptureMarkerEvent>("tentative"));
    apply(std::make_unique<DeleteNodeEvent>("stomp", ""));
    EXPECT_TRUE(model.hasMarker());
    apply(std::make_unique<LoadPresetEvent>(1));
    EXPECT_FALSE(model.hasMarker());
}

} // namespace
