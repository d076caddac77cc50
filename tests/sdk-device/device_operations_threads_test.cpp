// The device operations: which events each posts, on which queue, in which order. The amplifier is
// absent, so the handler hands every device-queue event to the model, where it is recorded.
#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/interface/IDeviceModelAccess.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/messaging/CorvaneMessageTranslatorQZ.h"
#include "sevo-sdk/model/NodeModelFactory.h"
#include "support/EventText.h"
#include "support/StandInModel.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

using namespace kvex::sevo;
using interface::AmpIndex;
using interface::IndexedPreset;

namespace
{

// A link that is never connected: it refuses each send, never has a message waiting and returns
// from every call at once. The device tests below run on it, so no amplifier answer can change the
// order in which events are recorded.
class AbsentTransport : public messaging::IMessageTransport
{
public:
    bool isConnected() override { return false; }
    // The message is taken over by value of the pointer, so it is destroyed on return; false tells
    // the caller it did not go out.
    bool send(std::unique_ptr<CorvaneMessageQZ>) override { return false; }
    // Returns without waiting out the given time, so a loop built on it gets no pause from here.
    void receive(std::chrono::milliseconds) override {}
    void interruptRest() override {}
    void processMessages() override {}
    bool isMessageWaiting() override { return false; }
    std::unique_ptr<CorvaneMessageQZ> retrieveDecodedMessage() override { return nullptr; }
};

// Records what reaches the model; events through the device handler's worker read "device ...".
class FakeModel : public devicetest::StandInModel
{
public:
    // The thread id is accepted and ignored; events are told apart by the prefix in their text,
    // not by the thread they came on.
    explicit FakeModel(std::thread::id) {}

    // Blocks until at least count events are recorded, then returns a fresh copy of the list. The
    // outcome of the wait is not passed on, so the result can be shorter than count, or longer if
    // more events came in meanwhile. Callers compare the whole list or check its size before
    // indexing.
    std::vector<std::string> waitFor(std::size_t count)
    {
        waitForEvents([count](const std::vector<std::string>& events) { return events.size() >= count; });
        return events();
    }
};

// The line-specific operations, as little as the base needs.
class TestDevice : public interface::SevoDeviceBase
{
public:
    // The base takes ownership of the model, so a test that wants to look at it must keep a raw
    // pointer before moving it in. The base must already have created the handler when this body
    // runs. Transport and translator are both made first because the handler's setup throws when
    // either is null.
    TestDevice(std::int32_t type, std::unique_ptr<FakeModel> model, bool undo)
        : SevoDeviceBase(type, std::move(model))
        , withUndo(undo)
    {
        transport = std::make_shared<AbsentTransport>();
        translator = std::make_shared<messaging::CorvaneMessageTranslatorQZ>();
        handler->setupMsgTransportAndTranslator(transport, translator);
    }

    void startSync() override {}
    void restartSync() override {}
    void createPresetAt(AmpIndex, const std::string&) override {}
    void backup(const std::string&) override {}
    void restore(const std::string&) override {}
    bool supportsUndo() override { return withUndo; }
    void setTunerEnabled(bool) override {}
    void loadProductProfile(std::int32_t) override {}
    void loadFactoryPresets(std::int32_t) override {}

    // Valid slots are therefore 0 to 59. The wrap-around cases depend on this number: next after
    // 59 is 0, and previous before 0 is 59. Changing it means changing those rows.
    std::size_t presetCount() const override { return 60; }
    std::size_t presetNameLength() const override { return 16; }
    std::string presetNameCharacters() const override { return {}; }
    std::string defaultAmpDspUnitId() const override { return {}; }
    std::vector<model::DSPUnitItemModel> dspUnitsForCategory(const std::string&) const override { return {}; }
    bool supportsReplaceNode(const std::string&) const override { return true; }
    // Only the exact name "amp" counts as the amplifier category; any other text, including an
    // empty one, gives true.
    bool isNotAmpCategory(const std::string& name) const override { return name != "amp"; }
    // This answer does not stop deleteNode from posting: the offline node edit row still expects a
    // DeleteNode event.
    bool supportsDeleteNode(const std::string&) const override { return false; }
    // The settings row passes three slots to setQASlots and expects all three in the event, so
    // this count does not shorten the list.
    std::size_t qaSlotCount() const override { return 2; }

private:
    bool withUndo;
};

// One row of the table: the state before the call, the call itself, and the exact events it must
// cause, in order.
struct OperationCase
{
    const char* name;
    // The slot the fake model reports as loaded. With -1 there is none, and stepping to the next
    // or previous preset must then post nothing.
    AmpIndex current;
    std::function<void(TestDevice&)> operation;
    // Written without the sentinel, which the test appends. An empty list means the sentinel must
    // be the very first event to arrive.
    std::vector<std::string> posted;
    bool undo = true;
    // From and to slots of the moves, handed to the fake model as a ready plan. The rows thus
    // check how a plan is posted, not how it is worked out; without one the model's plan stays
    // empty.
    std::vector<std::pair<events::AmpIndex, events::AmpIndex>> shiftPlan = {};
};

class DeviceOperations : public testing::TestWithParam<OperationCase>
{
};

// Runs one row against a fresh device. The comparison covers the whole list, so a missing,
// additional or reordered event before the sentinel fails it. A row that expects nothing waits for
// one event; if the operation posted something after all, that event takes the sentinel's place
// and the lists differ.
TEST_P(DeviceOperations, PostExactlyTheseEvents)
{
    const auto& c = GetParam();
    auto fake = std::make_unique<FakeModel>(std::this_thread::get_id());
    fake->current = c.current;
    for (const auto& step : c.shiftPlan)
    {
        fake->shiftPlan.push_back(step);
    }
    // Taken before the move below, which empties fake. The device owns the model from then on, so
    // this pointer is good only while device lives.
    auto* model = fake.get();
    TestDevice device(7, std::move(fake), c.undo);
    // The model must know this device's own handler before any operation runs; otherwise the rest
    // of the test would say nothing about the wiring, so it stops here.
    ASSERT_EQ(model->attached.load(), &device.eventHandler());

    c.operation(device);
    // A sentinel through the device queue: everything posted before it has arrived with it.
    device.requestConnectionStatus();
    auto expected = c.posted;
    expected.push_back("device RequestConnectionStatus");
    EXPECT_EQ(model->waitFor(expected.size()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Device, DeviceOperations,
    testing::Values(
        OperationCase{"NextAfterTheLastSlotIsTheFirst",
                      59,
                      [](TestDevice& d) { d.loadNextPreset(); },
                      {"device LoadPreset(0)"}},
        OperationCase{"NextStepsOne", 4, [](TestDevice& d) { d.loadNextPreset(); }, {"device LoadPreset(5)"}},
        OperationCase{"PreviousBeforeTheFirstSlotIsTheLast",
                      0,
                      [](TestDevice& d) { d.loadPreviousPreset(); },
                      {"device LoadPreset(59)"}},
        OperationCase{"NoCurrentSlotNoNextLoad", -1, [](TestDevice& d) { d.loadNextPreset(); }, {}},
        OperationCase{"NoCurrentSlotNoPreviousLoad", -1, [](TestDevice& d) { d.loadPreviousPreset(); }, {}},
        OperationCase{"ShiftOntoItselfPostsNothing", 0, [](TestDevice& d) { d.shiftPreset(4, 4); }, {}},
        OperationCase{
            "ShiftPostsOneEvent", 0, [](TestDevice& d) { d.shiftPreset(4, 7); }, {"device Shift(4,7)"}},
        OperationCase{"ClearOfTheLoadedSlotReloads",
                      5,
                      [](TestDevice& d) { d.clearPreset(5); },
                      {"device Clear(5,true)"}},
        OperationCase{"ClearOfAnotherSlotDoesNot",
                      5,
                      [](TestDevice& d) { d.clearPreset(6); },
                      {"device Clear(6,false)"}},
        OperationCase{"SavingSeveralReloadsTheCurrentOnce",
                      1,
                      [](TestDevice& d) {
                          // The current slot 1 is among the saved ones. Every save carries false,
                          // and a single LoadPreset(1) follows the last of them, still before the
                          // closing busy marker, so the slot is reloaded once and only after all
                          // slots are written.
                          d.savePresets({{0, "{}"}, {1, "{}"}, {2, "{}"}});
                      },
                      {"device Modal(true,10)", "device SavePresetAs(0,false)",
                       "device SavePresetAs(1,false)", "device SavePresetAs(2,false)", "device LoadPreset(1)",
                       "device Modal(false,11)"}},
        OperationCase{"SavingSeveralElsewhereDoesNotReload",
                      9,
                      [](TestDevice& d) {
                          // The current slot 9 is not in the list, so no LoadPreset comes between
                          // the last save and the closing marker.
                          d.savePresets({{0, "{}"}, {1, "{}"}});
                      },
                      {"device Modal(true,10)", "device SavePresetAs(0,false)",
                       "device SavePresetAs(1,false)", "device Modal(false,11)"}},
        OperationCase{"SavingTheCurrentAloneLoadsIt",
                      3,
                      [](TestDevice& d) {
                          // With just one entry, and that the current slot, the save itself
                          // carries true and replaces the separate LoadPreset of the longer list.
                          d.savePresets({{3, "{}"}});
                      },
                      {"device Modal(true,10)", "device SavePresetAs(3,true)", "device Modal(false,11)"}},
        OperationCase{"SavingNothingPostsNothing", 3, [](TestDevice& d) { d.savePresets({}); }, {}},
        OperationCase{"SaveAsLoadsOnlyTheCurrentSlot",
                      3,
                      [](TestDevice& d)
                      {
                          // The flag is the comparison with the current slot 3: true for slot 3,
                          // false for slot 4. Single saves made this way have no busy markers
                          // around them, unlike savePresets.
                          d.savePresetAs(IndexedPreset{3, "{}"});
                          d.savePresetAs(IndexedPreset{4, "{}"});
                      },
                      {"device SavePresetAs(3,true)", "device SavePresetAs(4,false)"}},
        OperationCase{"EmptyMovePlanPostsNoBusyMarkers", 0, [](TestDevice& d) { d.movePresets({3}, 3); }, {}},
        OperationCase{
            "MoveIsBracketedAsBusy",
            0,
            [](TestDevice& d) {
                // The expected shifts repeat the row's plan in its order, 3 to 10 and then 4 to
                // 11, with one pair of markers around the whole move rather than one for each
                // step. The row before has no plan and must not even post the markers.
                d.movePresets({3, 4}, 10);
            },
            {"device Modal(true,10)", "device Shift(3,10)", "device Shift(4,11)", "device Modal(false,11)"},
            true,
            {{3, 10}, {4, 11}}},
        OperationCase{"RenamingTheLoadedSlotSavesTheChainUnderTheName",
                      2,
                      [](TestDevice& d) { d.renamePresetAt(2, "NEW NAME"); },
                      {"device SaveCurrentPresetTo(2,NEW NAME)"}},
        OperationCase{"RenamingAnotherSlotOnlyRenames",
                      2,
                      [](TestDevice& d) { d.renamePresetAt(3, "NEW NAME"); },
                      {"device Rename(3,NEW NAME)"}},
        OperationCase{"SaveCurrentPresetNamesTheCurrentSlot",
                      7,
                      [](TestDevice& d) { d.saveCurrentPreset(); },
                      {"device SaveCurrentPreset(7)"}},
        OperationCase{"NodeEditsOfflineReachTheModel",
                      0,
                      [](TestDevice& d)
                      {
                          // The device methods take the unit first and the node second, while the
                          // recorded text shows the node first.
                          d.insertNodeBefore("UNIT", "mod");
                          d.insertNodeAfter("UNIT", "mod");
                          // Recorded as NodeReplaced, not as a request: with no amplifier
                          // connected the handler answers a replacement itself and passes that
                          // answer to the model.
                          d.replaceNode("UNIT", "stomp");
                          d.deleteNode("delay");
                      },
                      {"device InsertBefore(mod,UNIT)", "device InsertAfter(mod,UNIT)",
                       "device NodeReplaced(stomp,UNIT,stomp)", "device DeleteNode(delay,)"}},
        OperationCase{"BypassAndTapTempoAreParameters",
                      0,
                      [](TestDevice& d)
                      {
                          // Bypass and tap tempo have no event type of their own here. They travel
                          // as ordinary parameters named bypass and tapTimeBPM, and the argument's
                          // type decides between the bool and the float event.
                          d.setBypass("stomp", true);
                          d.setTapTimeBPM("delay", 120.0f);
                      },
                      {"device Param<bool>(stomp,bypass,true)", "device Param<float>(delay,tapTimeBPM,120)"}},
        OperationCase{"SettingsAndRequests",
                      0,
                      [](TestDevice& d)
                      {
                          d.setUsbGain(-6.0f);
                          d.setQASlots({0, 2, 4});
                          d.requestPreset(11);
                          d.requestAuditionStatus();
                          d.exitAuditioning();
                          d.swapPresets(1, 2);
                      },
                      {"device SetUsbGain(-6)", "device SetQASlots(0,2,4)", "device RequestPreset(11)",
                       "device RequestAuditionStatus", "device ExitAuditioning", "device Swap(1,2)"}},
        OperationCase{"HistoryOperationsGoStraightToTheModel",
                      0,
                      [](TestDevice& d)
                      {
                          // These calls skip the device queue, which the "model" prefix shows. The
                          // sentinel still closes the list, because they are recorded before it is
                          // posted.
                          d.undo();
                          d.redo();
                          d.captureMarker("Swap Amp");
                          d.restoreMarker();
                          d.userActionComplete("Swap Amp");
                          d.notifyDisconnected();
                      },
                      {"model Undo", "model Redo", "model CaptureMarker(Swap Amp)", "model RestoreMarker",
                       "model UserActionComplete(Swap Amp)", "model Disconnection"}},
        OperationCase{"HistoryOperationsNeedUndoSupport",
                      0,
                      [](TestDevice& d)
                      {
                          // The row's last value turns undo support off, so all five history calls
                          // must leave no trace and only the sentinel arrives. notifyDisconnected
                          // is not among them; this row says nothing about it.
                          d.undo();
                          d.redo();
                          d.captureMarker("x");
                          d.restoreMarker();
                          d.userActionComplete("x");
                      },
                      {},
                      false},
        OperationCase{"AuditionCarriesTheTextUnchanged",
                      0,
                      [](TestDevice& d) { d.auditionPreset("{\"a\":1}"); },
                      {"device Audition"}},
        OperationCase{"UnknownParameterPostsNothing",
                      0,
                      [](TestDevice& d) { d.setParameter("DIRI_NoSuchUnit", "amp", "gain", 0.5); },
                      {}}),
    [](const testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

// Tests of parameter conversion, which need the unit's templates to be in the factory before a
// device is asked about them.
class DeviceParameters : public testing::Test
{
protected:
    // Runs before each test body, so before any TestDevice exists. The factory is a shared
    // instance, so what is built here outlasts the single test.
    DeviceParameters()
    {
        // Templates exist once the unit has been built for the family.
        model::NodeModelFactory::instance().createNodeModel("DIRI_ShimmerVerb", 2, "reverb");
    }

    std::unique_ptr<FakeModel> makeModel() { return std::make_unique<FakeModel>(std::this_thread::get_id()); }
};

// Knob positions run from 0 to 1 and the template decides what is posted. For interval, a text
// parameter, 0.0 gives "octave" and 1.0 gives "fifth"; for mix, a float, 1.0 is posted as 1.
TEST_F(DeviceParameters, KnobPositionIsConvertedToTheParameterType)
{
    auto fake = makeModel();
    auto* model = fake.get();
    TestDevice device(7, std::move(fake), true);
    device.setParameter("DIRI_ShimmerVerb", "reverb", "interval", 1.0);
    device.setParameter("DIRI_ShimmerVerb", "reverb", "interval", 0.0);
    device.setParameter("DIRI_ShimmerVerb", "reverb", "mix", 1.0);
    const auto posted = model->waitFor(3);
    // waitFor can return fewer events than asked for, so the size must hold before the elements
    // are read.
    ASSERT_EQ(posted.size(), 3u);
    EXPECT_EQ(posted[0], "device Param<string>(reverb,interval,fifth)");
    EXPECT_EQ(posted[1], "device Param<string>(reverb,interval,octave)");
    EXPECT_EQ(posted[2], "device Param<float>(reverb,mix,1)");
}

// The reverse direction: text becomes a knob position, with ok telling whether it could be read.
// Text that is no number, a choice interval does not offer and an unknown unit are all refused
// through ok, without an exception.
TEST_F(DeviceParameters, TypedTextIsReadThroughTheTemplate)
{
    TestDevice device(7, makeModel(), true);
    EXPECT_FALSE(device.parseParameterValue("DIRI_ShimmerVerb", "mix", "abc").ok);
    EXPECT_FALSE(device.parseParameterValue("DIRI_ShimmerVerb", "interval", "third").ok);
    const auto fifth = device.parseParameterValue("DIRI_ShimmerVerb", "interval", "fifth");
    EXPECT_TRUE(fifth.ok);
    // Matches the knob test above, where position 1.0 posts "fifth", so text and position convert
    // both ways.
    EXPECT_EQ(fifth.value, 1.0);
    EXPECT_FALSE(device.parseParameterValue("DIRI_NoSuchUnit", "mix", "0.5").ok);
    // Unpacked by position, so the result must keep exactly two members with ok first. Only the
    // range of the value is checked, not which position "0.5" maps to.
    const auto [ok, mix] = device.parseParameterValue("DIRI_ShimmerVerb", "mix", "0.5");
    ASSERT_TRUE(ok);
    EXPECT_GE(mix, 0.0);
    EXPECT_LE(mix, 1.0);
}

TEST_F(DeviceParameters, UnitsAndValueTypes)
{
    TestDevice device(7, makeModel(), true);
    EXPECT_EQ(device.parameterUnits("DIRI_ShimmerVerb", "mix"), "%");
    // An unknown unit yields an empty text rather than an exception.
    EXPECT_EQ(device.parameterUnits("DIRI_NoSuchUnit", "mix"), "");
    EXPECT_EQ(device.parameterValueType("DIRI_ShimmerVerb", "mix"), 0);
    EXPECT_EQ(device.parameterValueType("DIRI_ShimmerVerb", "interval"), 2);
    // A parameter the unit does not have gets its own code, 4, distinct from the 0 of the float
    // mix and the 2 of the text parameter interval.
    EXPECT_EQ(device.parameterValueType("DIRI_ShimmerVerb", "nothing"), 4);
}

// Checks the time-out in two places: the static function, which needs no device, and the handler
// of a device built with the same type. The second shows that the value really reaches the
// handler. Times are in milliseconds, and only type 8 gets 3000.
TEST(DeviceBase, TimeOutIsLongerOnlyForTheLargerGuitarAmplifier)
{
    for (const auto& [type, timeout] :
         std::vector<std::pair<int, std::int64_t>>{{7, 2000}, {8, 3000}, {9, 2000}})
    {
        EXPECT_EQ(interface::SevoDeviceBase::responseTimeoutFor(type), timeout) << type;
        TestDevice device(type, std::make_unique<FakeModel>(std::this_thread::get_id()), true);
        EXPECT_EQ(device.eventHandler().responseTimeout(), timeout) << type;
    }
}

// Nothing here loads factory presets, and TestDevice's loadFactoryPresets does nothing, so reading
// them must throw instead of returning an empty list.
TEST(DeviceBase, FactoryPresetsWithoutAModelThrow)
{
    TestDevice device(7, std::make_unique<FakeModel>(std::this_thread::get_id()), true);
    try
    {
        device.factoryPresets();
        // Reached only if the call returned normally; without it, a missing exception would go
        // unnoticed here.
        FAIL() << "no exception";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_STREQ(e.what(), "SevoDeviceBase::factoryPresets model doesn't exist");
    }
    // Auditioning by index fails the same way, even for index 0; here only the exception type is
    // checked, not its text.
    EXPECT_THROW(device.auditionFactoryPreset(0), std::runtime_error);
}

} // namespace
