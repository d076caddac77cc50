/*
 * Checks how the device model keeps its preset list, the current slot and the chain now playing in
 * step. The fixture appends three presets but loads none, so a test that needs a current slot
 * loads one first. Storing, moving and clearing change the list and publish it first; where the
 * current slot is affected, its list info or chain follows. Loads, auditions and answered commands
 * replace the playing chain, and the tests then compare chain, edited flag, history captions and
 * publication order. A second fixture keeps the published lists themselves and compares parameter
 * addresses to tell shared presets from clones.
 */
#include "common/LogCapture.h"
#include "sevo-sdk/model/SevoDeviceModel.h"
#include "support/ModelHarness.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace kvex::sevo;
using namespace kvex::sevo::events;
using kvex::test::LogCapture;
using model::SevoDeviceModel;
using AmpIndex = kvex::sevo::events::AmpIndex;
using testsupport::DeviceHandlerStub;
using testsupport::presetJson;
using testsupport::PublicationLog;
using Lines = std::vector<std::string>;
using Captions = std::vector<std::string>;

// A guitar preset whose stomp is bypassed in the document.
std::string bypassedPreset(const std::string& deviceName)
{
    auto preset = nlohmann::json::parse(presetJson(2, deviceName));
    // The loop variable must be a reference, or the bypass would be set on a copy and dump() would
    // return the document unchanged.
    for (auto& node : preset["audioGraph"]["nodes"])
    {
        if (node["nodeId"] == "stomp")
        {
            node["dspUnitParameters"]["bypass"] = true;
        }
    }
    return preset.dump();
}

class DeviceModelPresetsTest : public testing::Test
{
protected:
    DeviceModelPresetsTest()
    {
        model.setDeviceEventHandler(&device);
        // Device names are padded with spaces to 16 characters. Writing at index size() appends,
        // so the three land in slots 0, 1 and 2.
        for (const char* name : {"FIRST   PRESET  ", "SECOND  PRESET  ", "THIRD   PRESET  "})
        {
            model._setPreset(presetJson(2, name), model.presetList().size());
        }
        log.take();
    }
    ~DeviceModelPresetsTest() override { model.setDeviceEventHandler(nullptr); }

    bool apply(std::unique_ptr<EventBase> event) { return model.eventHandler().matchEvent(std::move(event)); }
    // Reads the preset stored in the list, which can differ from the chain now playing;
    // stompBypassedNow reads the latter.
    bool stompBypassedInSlot(std::size_t slot)
    {
        return model.presetList()
            .signalChainModel(slot)
            .nodeModelChainer()
            .nodeModelForId("stomp")
            .isBypassed();
    }
    bool stompBypassedNow()
    {
        return model.currentSignalChain().nodeModelChainer().nodeModelForId("stomp").isBypassed();
    }

    LogCapture capture;
    DeviceHandlerStub device;
    SevoDeviceModel model{2};
    PublicationLog log{model.observable()};
};

// With three presets, index 1 replaces, index 3 would append, and index 5 would leave slots 3 and
// 4 empty, so it is refused. The refusal is logged, not thrown, and publishes nothing.
TEST_F(DeviceModelPresetsTest, SetPresetAppendsAtTheEndReplacesInsideAndRefusesAGap)
{
    EXPECT_EQ(model.presetList().size(), 3u);
    model._setPreset(presetJson(2, "FIFTH   PRESET  "), 5);
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(capture.count(
                  "*** SevoDeviceModel::setPreset index out of bounds\n*** Could be fast disconnect/connect "
                  "during sync"),
              1u);
    model._setPreset(presetJson(2, "NEW     SECOND  "), 1);
    EXPECT_EQ(log.take(), (Lines{"presetList 3"}));
    EXPECT_EQ(model.presetList().signalChainModel(1).presetInfo().deviceName(), "NEW     SECOND  ");
}

// Published lists are shared read-only: a list once published never changes, a later list shares
// the unchanged slots' presets with it and clones only the slot that changed, and no published
// preset shares anything with the model's own.
class PublishedListsTest : public DeviceModelPresetsTest
{
protected:
    using Published = std::shared_ptr<const model::PresetListModel>;

    // Subscribing calls back at once with the current list. Clearing it makes lists[0] the first
    // list a test causes.
    PublishedListsTest()
    {
        model.observable().subscribePresetList(this,
                                               [this](const Published& list) { lists.push_back(list); });
        lists.clear(); // the replayed current list
    }
    // The callback captures this and writes to lists, so it is removed before that vector and,
    // later, the base's model are destroyed.
    ~PublishedListsTest() override { model.observable().unsubscribe(this); }

    // The address serves as the parameter's identity: equal addresses mean a shared preset,
    // different ones a clone. The lock is released on return, so the pointer is for comparing and
    // must not be read through.
    static const void* firstParameter(const model::SignalChainModel& preset)
    {
        return preset.nodeModelChainer().nodeModelForIndex(0).parameterOwner().parameterAt(0).lock().get();
    }
    // Copies the contents out as text, so a later change inside a shared preset shows up as a
    // difference.
    static Lines documents(const model::PresetListModel& list)
    {
        Lines result;
        for (std::size_t slot = 0; slot < list.size(); ++slot)
        {
            result.push_back(list.presetJson(slot));
        }
        return result;
    }
    static Lines names(const model::PresetListModel& list)
    {
        Lines result;
        for (const auto& preset : list.signalChainModels())
        {
            result.push_back(preset.presetInfo().deviceName());
        }
        return result;
    }
    // The list published last mirrors the model's own and shares no parameter with it.
    void expectMirrorsTheModel()
    {
        // An assertion returns from this helper alone; the calling test goes on with the failure
        // recorded.
        ASSERT_FALSE(lists.empty());
        const auto own = model.presetList();
        EXPECT_EQ(names(*lists.back()), names(own));
        for (std::size_t slot = 0; slot < own.size(); ++slot)
        {
            // Equal names with different addresses mean the slot was cloned. A shared parameter
            // would let a later model edit reach a list already handed out.
            EXPECT_NE(firstParameter(lists.back()->signalChainModel(slot)),
                      firstParameter(own.signalChainModel(slot)))
                << "slot " << slot;
        }
    }

    // Holding the lists received keeps their presets alive, so a freed address cannot be used
    // again and pass for a shared one.
    std::vector<Published> lists;
};

TEST_F(PublishedListsTest, UnchangedSlotsAreSharedAndPublishedListsNeverChange)
{
    model._setPreset(presetJson(2, "NEW     SECOND  "), 1);
    ASSERT_EQ(lists.size(), 1u);
    const auto first = lists[0];
    // Taken before the further changes and compared at the very end, after the model has gone
    // through all of them.
    const Lines firstDocuments = documents(*first);
    expectMirrorsTheModel();

    model._setPreset(presetJson(2, "NEW     THIRD   "), 2);
    ASSERT_EQ(lists.size(), 2u);
    expectMirrorsTheModel();
    // The unchanged slots are the very presets of the list before; only the changed one is new.
    EXPECT_EQ(&lists[1]->signalChainModel(0), &first->signalChainModel(0));
    // Two levels are compared: the preset objects themselves and their parameters. Slots 0 and 1
    // must match in both, slot 2 in neither.
    EXPECT_EQ(&lists[1]->signalChainModel(1), &first->signalChainModel(1));
    EXPECT_NE(&lists[1]->signalChainModel(2), &first->signalChainModel(2));
    EXPECT_EQ(firstParameter(lists[1]->signalChainModel(0)), firstParameter(first->signalChainModel(0)));
    EXPECT_EQ(firstParameter(lists[1]->signalChainModel(1)), firstParameter(first->signalChainModel(1)));
    EXPECT_NE(firstParameter(lists[1]->signalChainModel(2)), firstParameter(first->signalChainModel(2)));

    // A swap reorders presets already published without cloning them: slot 0 now has the parameter
    // that slot 2 had in the list before.
    model.swapPresets(0, 2);
    EXPECT_EQ(firstParameter(lists.back()->signalChainModel(0)),
              firstParameter(lists[1]->signalChainModel(2)));
    expectMirrorsTheModel();
    // 3 is the list's size, so the preset is moved behind the last one.
    model.shiftPreset(0, 3);
    expectMirrorsTheModel();
    model._clearPreset(1);
    expectMirrorsTheModel();
    // Gives the model a current chain from slot 2, so that the store below has a loaded preset to
    // write into slot 0.
    apply(std::make_unique<CurrentLoadedPresetBypassEvent>(2, std::vector<bool>{false, false, false, false}));
    model.storePresetAt("STORED  PRESET  ", 0);
    expectMirrorsTheModel();
    // Index 3 equals the size, so this appends and covers a published list that grows.
    model._setPreset(presetJson(2, "FOURTH  PRESET  "), 3);
    expectMirrorsTheModel();
    model.resetPresetList();
    EXPECT_EQ(lists.back()->size(), 0u);

    EXPECT_EQ(documents(*first), firstDocuments) << "a published list changed after it was published";
}

// Bypass is stripped both when a document with bypass set is put into the list and when the
// playing chain is stored.
TEST_F(DeviceModelPresetsTest, StoredPresetsCarryNoBypassState)
{
    model._setPreset(bypassedPreset("BYPASSEDPRESET  "), 1);
    EXPECT_FALSE(stompBypassedInSlot(1));
    // Four states are one per non-amplifier node, so the first true belongs to the stomp.
    apply(std::make_unique<CurrentLoadedPresetBypassEvent>(0, std::vector<bool>{true, false, false, false}));
    ASSERT_TRUE(stompBypassedNow());
    model.storePresetAt("STORED  PRESET  ", 2);
    // The store must clear the bypass on a copy: slot 2 reads false while the playing chain still
    // reads true.
    EXPECT_FALSE(stompBypassedInSlot(2));
    EXPECT_TRUE(stompBypassedNow()) << "the current chain keeps its bypass states";
}

// Bypass states come one per node or one per non-amplifier node; extra states are ignored.
struct BypassCase
{
    const char* name;
    std::vector<bool> states;
    bool stompBypassed;
    bool delayBypassed;
};

class BypassLoadTest : public DeviceModelPresetsTest, public testing::WithParamInterface<BypassCase>
{
};

TEST_P(BypassLoadTest, LoadsWithTheStatesWhateverTheirCount)
{
    // Loading makes slot 1 current and starts the history anew. Captions count slots from one,
    // hence "Loaded preset 2".
    apply(std::make_unique<CurrentLoadedPresetBypassEvent>(1, GetParam().states));
    EXPECT_EQ(model.currentPresetIndex(), 1u);
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 2"}));
    const auto chain = model.currentSignalChain();
    EXPECT_EQ(chain.nodeModelChainer().nodeModelForId("stomp").isBypassed(), GetParam().stompBypassed);
    EXPECT_EQ(chain.nodeModelChainer().nodeModelForId("delay").isBypassed(), GetParam().delayBypassed);
}

// Chain order of the guitar presets: stomp, mod, amp, delay, reverb.
INSTANTIATE_TEST_SUITE_P(
    Counts, BypassLoadTest,
    testing::Values(BypassCase{"perNonAmpNode", {true, false, true, false}, true, true},
                    BypassCase{"perNode", {true, false, false, true, false}, true, true},
                    BypassCase{"perNodeAmpStateIgnored", {false, false, true, false, false}, false, false},
                    BypassCase{"fewer", {true}, true, false},
                    BypassCase{"surplusIgnored", {true, false, false, true, false, true, true}, true, true}),
    [](const testing::TestParamInfo<BypassCase>& info) { return std::string(info.param.name); });

// The slot keeps its place and is filled with an empty preset, so the list still counts 3. As slot
// 1 is the current one, the empty preset is also loaded and the "edit" entry goes with the old
// history.
TEST_F(DeviceModelPresetsTest, ClearingTheCurrentSlotLoadsTheEmptyPresetAndRestartsTheHistory)
{
    model._load(1);
    model.pushUndo("edit");
    log.take();
    apply(std::make_unique<ClearPresetEvent>(1, true));
    EXPECT_TRUE(model.presetList().signalChainModel(1).isEmptyPreset());
    EXPECT_TRUE(model.currentSignalChain().isEmptyPreset());
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 2"}));
    const auto published = log.take();
    ASSERT_EQ(published.size(), 5u);
    EXPECT_EQ(published[0], "presetList 3");
    // rfind with position 0 can match only at the start, so this tests the line's beginning and
    // leaves the rest of it open.
    EXPECT_EQ(published[3].rfind("chain slot=1 edited=0 auditioning=0 loaded=1", 0), 0u) << published[3];
}

// Index 3 is the size. _setPreset takes that as an append, but there is nothing to clear there, so
// clearing throws where a gap in _setPreset is just logged.
TEST_F(DeviceModelPresetsTest, ClearingASlotBeyondTheListRaisesAndLeavesItAlone)
{
    EXPECT_THROW(
        {
            try
            {
                model._clearPreset(3);
            }
            catch (const std::runtime_error& e)
            {
                // EXPECT_THROW checks the type alone. The text is checked here, and the rethrow
                // lets the outer macro still see the exception.
                EXPECT_STREQ(e.what(), "SevoDeviceModel::clearPreset index out of bounds");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_TRUE(log.take().empty());
    EXPECT_FALSE(model.presetList().signalChainModel(2).isEmptyPreset());
}

// List info is published when the current slot gets a new name. The same name, or a store into
// another slot, publishes the list alone.
TEST_F(DeviceModelPresetsTest, StoringUnderANewNameIntoTheCurrentSlotAlsoPublishesTheListInfo)
{
    model._load(0);
    log.take();
    model.storePresetAt("FIRST   PRESET  ", 0);
    EXPECT_EQ(log.take(), (Lines{"presetList 3"})) << "same name";
    model.storePresetAt("RENAMED PRESET  ", 0);
    const auto published = log.take();
    ASSERT_EQ(published.size(), 2u);
    EXPECT_EQ(published[0], "presetList 3");
    EXPECT_EQ(published[1],
              "listInfo slot=0 name='" + testsupport::displayNameOf("RENAMED PRESET  ") + "' edited=0");
    model.storePresetAt("ELSEWHERE PRESET", 2);
    EXPECT_EQ(log.take(), (Lines{"presetList 3"})) << "another slot";
    EXPECT_EQ(model.presetList().signalChainModel(2).presetInfo().deviceName(), "ELSEWHERE PRESET");
}

// A source or swap index must be below the size, 3, while a shift target may equal it. A refused
// move publishes nothing.
TEST_F(DeviceModelPresetsTest, OutOfRangeMovesAndSwapsRaiseTheListsErrors)
{
    EXPECT_THROW(model.shiftPreset(3, 0), std::runtime_error);
    EXPECT_THROW(model.swapPresets(0, 3), std::runtime_error);
    EXPECT_TRUE(log.take().empty());
    // The target counts positions before the preset is taken out, so moving slot 0 to 3 ends in
    // slot 2.
    model.shiftPreset(0, 3);
    EXPECT_EQ(model.presetList().signalChainModel(2).presetInfo().deviceName(), "FIRST   PRESET  ");
}

// The amplifier goes on playing the preset it loaded, wherever a move puts it: the current slot
// follows that preset, and the slot it now shows is published.
struct FollowCase
{
    const char* name;
    std::function<void(SevoDeviceModel&)> move;
    // The slot loaded before the move, and below it the slot the same preset must be in
    // afterwards.
    AmpIndex loaded;
    AmpIndex expected;
};

class CurrentSlotFollowsTest : public DeviceModelPresetsTest, public testing::WithParamInterface<FollowCase>
{
};

TEST_P(CurrentSlotFollowsTest, TheLoadedPresetKeepsPlayingInItsNewSlot)
{
    const auto& c = GetParam();
    model._load(c.loaded);
    // The name is copied before the move. The fixture's three names differ, so it identifies the
    // preset in whatever slot it ends up.
    const auto playing = model.currentSignalChain().presetInfo().deviceName();
    log.take();
    c.move(model);
    EXPECT_EQ(model.currentPresetIndex(), c.expected);
    EXPECT_EQ(model.presetList().signalChainModel(c.expected).presetInfo().deviceName(), playing);
    const auto published = log.take();
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published.front(), "presetList 3");
    // List info follows the list when the current slot's number changes. A move that leaves it
    // alone publishes one line.
    if (c.expected != c.loaded)
    {
        ASSERT_EQ(published.size(), 2u);
        EXPECT_EQ(published[1], "listInfo slot=" + std::to_string(c.expected) + " name='" +
                                    testsupport::displayNameOf(playing) + "' edited=0");
    }
    else
    {
        EXPECT_EQ(published.size(), 1u);
    }
}

// Moves that do not touch the loaded preset can still renumber it. With slot 1 loaded, moving 2 to
// 0 pushes it down to 2, and moving 0 to 3 closes the gap and brings it up to 0.
INSTANTIATE_TEST_SUITE_P(
    Moves, CurrentSlotFollowsTest,
    testing::Values(
        FollowCase{"ShiftOfTheLoadedSlotDown", [](SevoDeviceModel& m) { m.shiftPreset(0, 3); }, 0, 2},
        FollowCase{"ShiftOfTheLoadedSlotUp", [](SevoDeviceModel& m) { m.shiftPreset(2, 0); }, 2, 0},
        FollowCase{"ShiftPastTheLoadedSlotUp", [](SevoDeviceModel& m) { m.shiftPreset(2, 0); }, 1, 2},
        FollowCase{"ShiftPastTheLoadedSlotDown", [](SevoDeviceModel& m) { m.shiftPreset(0, 3); }, 1, 0},
        FollowCase{"ShiftBelowTheLoadedSlot", [](SevoDeviceModel& m) { m.shiftPreset(1, 3); }, 0, 0},
        FollowCase{"SwapOfTheLoadedSlot", [](SevoDeviceModel& m) { m.swapPresets(0, 2); }, 0, 2},
        FollowCase{"SwapOfOtherSlots", [](SevoDeviceModel& m) { m.swapPresets(1, 2); }, 0, 0}),
    [](const auto& test) { return std::string(test.param.name); });

// The slot behind the audition is still followed, from 0 to 2, but no list info is published for
// it.
TEST_F(DeviceModelPresetsTest, WhileAuditioningAMoveShowsNoSlot)
{
    model._load(0);
    apply(std::make_unique<AuditionPresetEvent>(presetJson(2, "FACTORY PRESET  ")));
    log.take();
    model.shiftPreset(0, 3);
    EXPECT_EQ(model.currentPresetIndex(), 2u);
    EXPECT_EQ(log.take(), (Lines{"presetList 3"})) << "the audition is what is shown";
}

// A command whose answers said nothing of what now plays: the model takes it from the command.
TEST_F(DeviceModelPresetsTest, ACommandAnsweredWithoutAReportPutsItsPresetInPlace)
{
    model._load(0);
    model.setPresetEdited(true);
    log.take();
    // The answers are pushed one by one because a unique_ptr cannot be copied out of an
    // initializer list.
    std::vector<std::unique_ptr<EventBase>> answers;
    answers.push_back(std::make_unique<SavePresetAsEvent>(0, presetJson(2, "PASTED  PRESET  "), false));
    apply(std::make_unique<CommandAnsweredEvent>(
        std::make_unique<SavePresetAsEvent>(0, presetJson(2, "PASTED  PRESET  "), true), std::move(answers)));
    // The edited flag was set before the command. Saving puts the pasted preset into the current
    // slot and leaves it unedited.
    EXPECT_EQ(model.currentSignalChain().presetInfo().deviceName(), "PASTED  PRESET  ");
    EXPECT_FALSE(model.presetEdited());
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1"}));

    // Here the answers are empty, and the chain sent is not what the slot holds, so the preset
    // counts as edited.
    apply(std::make_unique<CommandAnsweredEvent>(
        std::make_unique<CurrentPresetSetEvent>(presetJson(2, "SET     PRESET  ")),
        std::vector<std::unique_ptr<EventBase>>{}));
    EXPECT_EQ(model.currentSignalChain().presetInfo().deviceName(), "SET     PRESET  ");
    EXPECT_TRUE(model.presetEdited());
    EXPECT_EQ(model.undoCaptions(), (Captions{"Loaded preset 1"})) << "the history stays";
    EXPECT_EQ(log.lastChain()->focusNodeId, "undo");
}

// One unsupported answer is enough to keep the command's preset from being taken over.
TEST_F(DeviceModelPresetsTest, ARefusedCommandChangesNothing)
{
    model._load(1);
    log.take();
    std::vector<std::unique_ptr<EventBase>> answers;
    answers.push_back(std::make_unique<UnsupportedEvent>(2));
    apply(std::make_unique<CommandAnsweredEvent>(
        std::make_unique<CurrentPresetSetEvent>(presetJson(2, "SET     PRESET  ")), std::move(answers)));
    EXPECT_EQ(model.currentSignalChain().presetInfo().deviceName(), "SECOND  PRESET  ");
    EXPECT_FALSE(model.presetEdited());
    // Other lines may be published; what must not appear is a chain, since what plays has not
    // changed.
    for (const auto& line : log.take())
        EXPECT_EQ(line.rfind("chain", 0), std::string::npos) << line;
}

TEST_F(DeviceModelPresetsTest, AuditioningTheSamePresetAgainKeepsTheHistory)
{
    const std::string factory = presetJson(2, "FACTORY PRESET  ");
    apply(std::make_unique<AuditionPresetEvent>(factory));
    EXPECT_EQ(model.undoCaptions(), (Captions{"Auditioned preset"}));
    model.pushUndo("edit while auditioning");
    log.take();
    // The same text again is treated as a return to what is already playing: both entries stay and
    // the chain is published with the focus "undo". A different preset restarts the history and
    // publishes an empty focus.
    apply(std::make_unique<AuditionPresetEvent>(factory));
    EXPECT_EQ(model.undoCaptions().size(), 2u);
    EXPECT_EQ(log.lastChain()->focusNodeId, "undo");
    apply(std::make_unique<AuditionPresetEvent>(presetJson(2, "OTHER   FACTORY ")));
    EXPECT_EQ(model.undoCaptions(), (Captions{"Auditioned preset"}));
    EXPECT_EQ(log.lastChain()->focusNodeId, "");
}

// Without a slot the preset still becomes the current chain and its edited flag is taken over and
// published first, but the slot index stays at noAmpIndex.
TEST_F(DeviceModelPresetsTest, TheAmplifiersCurrentPresetWithoutASlotAuditionsWithoutSelecting)
{
    apply(std::make_unique<CurrentPresetRequestedEvent>(noAmpIndex, true, presetJson(2, "CURRENT PRESET  ")));
    EXPECT_TRUE(model.presetEdited());
    EXPECT_EQ(model.currentPresetIndex(), noAmpIndex);
    EXPECT_EQ(model.currentSignalChain().presetInfo().deviceName(), "CURRENT PRESET  ");
    const auto published = log.take();
    ASSERT_FALSE(published.empty());
    EXPECT_EQ(published[0], "edited 1");
}

// The edited flag and slot 2 are set before the text is parsed, so they remain when parsing fails.
// The exception does not leave the handler: the event still counts as handled and an error is
// logged.
TEST_F(DeviceModelPresetsTest, ABadCurrentPresetTextIsLoggedAndWhatCameBeforeStays)
{
    EXPECT_TRUE(apply(std::make_unique<CurrentPresetRequestedEvent>(2, true, "{broken")));
    EXPECT_TRUE(model.presetEdited());
    EXPECT_EQ(model.currentPresetIndex(), 2u);
    bool logged = false;
    for (const auto& r : capture.records())
    {
        logged = logged || (r.level == spdlog::level::err &&
                            r.message.rfind("CurrentPresetRequestedEvent failed ", 0) == 0);
    }
    EXPECT_TRUE(logged);
}

} // namespace
