/*
 * Checks on the test thread what a device model publishes, records and sends back when events are
 * applied to it. The fixture feeds events straight into the handler's matchEvent, and a log
 * subscribed to the model's observable turns publications into text lines that tests compare in
 * order. Taking the log also empties it, so a test sees what was published since the previous
 * take, while a stub device handler collects what the model posts outward. A table of scenarios
 * covers sequences from event to publication, and single tests look at undo captions, backups,
 * nested and unmatched events, and direct setter calls.
 */
#include "common/LogCapture.h"
#include "sevo-sdk/model/Backup.h"
#include "support/ModelHarness.h"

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
using interface::ModalState;
using model::SevoDeviceModel;
using testsupport::DeviceHandlerStub;
using kvex::test::LogCapture;
using testsupport::presetJson;
using testsupport::PublicationLog;
using Lines = std::vector<std::string>;

// Device name of slot i in the filled list: two lines of 8 characters.
std::string slotName(std::size_t slot)
{
    const std::string number = std::to_string(slot);
    // Pads the second line to 8 characters so the name is 16 long: slot 0 gives one digit and 7
    // spaces, slot 12 two digits and 6 spaces. The subtraction is unsigned, so the number must not
    // exceed 8 digits.
    return "PRESET  " + number + std::string(8 - number.size(), ' ');
}

// A guitar model with its device handler stand-in; events are applied on the test thread
// through the handler's matchEvent (the worker stays idle), so every scenario is deterministic.
class DeviceModelTest : public testing::Test
{
protected:
    // The log subscribes during member initialisation and is sent the current state at once.
    // Taking it after the stub is attached lets a test start from an empty log.
    DeviceModelTest()
    {
        model.setDeviceEventHandler(&device);
        log.take(); // the replays of subscribing
    }
    // Detaches the stub before any member is destroyed, so the model no longer refers to it during
    // teardown.
    ~DeviceModelTest() override { model.setDeviceEventHandler(nullptr); }

    // Returns whether the event found a case, so tests can assert on matching as well as on
    // effects. The event has been applied when this returns, hence no waiting before the log is
    // read.
    bool apply(std::unique_ptr<EventBase> event) { return model.eventHandler().matchEvent(std::move(event)); }

    // The list as synchronisation fills it: slot i named "PRESET i".
    void fill(std::size_t count)
    {
        // Slots are filled in ascending order from 0, with presets built for the same value 2 that
        // the fixture's model is constructed with. A count of 0 leaves the list empty.
        for (std::size_t slot = 0; slot < count; ++slot)
        {
            apply(std::make_unique<PresetRequestedEvent>(slot, presetJson(2, slotName(slot))));
        }
        // Drops the publications of filling, so that expectations cover only what a test does
        // afterwards.
        log.take();
    }

    // Declaration order matters: log needs the model's observable, so it follows model.
    // Destruction runs backwards, so log goes before the model it observes, while device and
    // capture outlive the model.
    LogCapture capture;
    DeviceHandlerStub device;
    SevoDeviceModel model{2};
    PublicationLog log{model.observable()};
};

// Uses a model of its own because the fixture has already dropped the replays of its log.
// Subscribing alone yields these nine lines, which show the defaults: no slot, empty names, zero
// gain and no history.
TEST_F(DeviceModelTest, AFreshModelPublishesNothingBeyondItsReplays)
{
    SevoDeviceModel fresh{3};
    PublicationLog freshLog{fresh.observable()};
    EXPECT_EQ(freshLog.take(),
              (Lines{"edited 0", "listInfo slot=none name='' edited=0",
                     "chain slot=none edited=0 auditioning=0 loaded=0 focus='' name=''", "presetList 0",
                     "usbGain 0", "auditioning 0", "qaSlots", "firmwareVersion ''", "undoRedo 00"}))
        << "no firmware verdict before the version is known";
    EXPECT_EQ(fresh.currentPresetIndex(), noAmpIndex);
    EXPECT_TRUE(fresh.historyEmpty());
    EXPECT_EQ(fresh.deviceFamily(), 3);
}

// A backup writer that succeeds or fails as told, and remembers what it saw of the model.
class StubBackup : public backup::Backup
{
public:
    // An empty failure lets the write succeed; other text becomes the message of the exception it
    // throws.
    explicit StubBackup(std::string failure = {})
        : Backup("/nonexistent/backup.bin")
        , failure(std::move(failure))
    {
    }
    // Takes the count before it may throw, so presetsSeen is filled in for a failing write too.
    void write(model::SevoDeviceModel& model) override
    {
        presetsSeen = model.presetList().size();
        if (!failure.empty())
        {
            throw std::runtime_error(failure);
        }
    }
    std::string failure;
    std::size_t presetsSeen = 0;
};

using EventList = std::vector<std::unique_ptr<EventBase>>;

// One row of the table: fill the list, apply the events, compare both outputs. The events come
// from a factory because they are held by unique_ptr, which cannot be copied, while a test
// parameter has to be copyable.
struct Scenario
{
    const char* name;
    // Slots filled before the events run; 0 tries the events on an empty list.
    std::size_t filledSlots;
    std::function<EventList()> events;
    // The complete expected log, in order. An empty value asserts that nothing is published.
    Lines published;
    std::vector<std::string> postedToDevice; // type names of what reached the device handler
};

// Joins single-event factories into one that builds the whole list. Nothing is constructed until
// the returned function is called in the test body, and another call would build new events. The
// separate first parameter means a list has at least one event, while rest may be left out.
template <class... Events>
std::function<EventList()> events(std::function<std::unique_ptr<EventBase>()> first,
                                  std::vector<std::function<std::unique_ptr<EventBase>()>> rest = {})
{
    return [first, rest]
    {
        EventList list;
        list.push_back(first());
        for (const auto& make : rest)
        {
            list.push_back(make());
        }
        return list;
    };
}

// Stores the constructor arguments by value and builds a T from them on each call. They are const
// inside the lambda, so the constructor is given lvalues and the stored arguments stay intact for
// another call.
template <class T, class... Args>
std::function<std::unique_ptr<EventBase>()> make(Args... args)
{
    return [=]
    {
        return std::make_unique<T>(args...);
    };
}

// Turns an event posted to the device into text that can be compared. Flags and contexts print as
// numbers, so an inactive status with ModalState::backupEnd reads "ModalStatusEvent 0 3". Each isA
// check guards the static_cast beneath it. A type without a branch becomes "other", which still
// makes an unexpected post fail the comparison.
std::string describe(const EventBase& e)
{
    if (isA<ModalStatusEvent>(e))
    {
        const auto& m = static_cast<const ModalStatusEvent&>(e);
        return "ModalStatusEvent " + std::to_string(m.active) + " " + std::to_string(m.context);
    }
    if (isA<LoadPresetEvent>(e))
    {
        return "LoadPresetEvent " + std::to_string(static_cast<const LoadPresetEvent&>(e).slotIndex);
    }
    if (isA<CurrentPresetSetEvent>(e))
    {
        return "CurrentPresetSetEvent";
    }
    if (isA<AuditionPresetEvent>(e))
    {
        return "AuditionPresetEvent";
    }
    return "other";
}

// Builds on the fixture, so a row gets a fresh model, stub and log, and nothing carries over
// between rows.
class ScenarioTest : public DeviceModelTest, public testing::WithParamInterface<Scenario>
{
};

// Whole vectors are compared, so a missing, extra or reordered publication fails the row. Each
// event must also be matched, which is why events without a case are tested separately and not in
// the table.
TEST_P(ScenarioTest, PublishesExactlyTheseValuesInThisOrder)
{
    const Scenario& scenario = GetParam();
    fill(scenario.filledSlots);
    log.take();
    for (auto& event : scenario.events())
    {
        EXPECT_TRUE(apply(std::move(event)));
    }
    EXPECT_EQ(log.take(), scenario.published);
    std::vector<std::string> posted;
    for (const auto& event : device.takePosted())
    {
        posted.push_back(describe(*event));
    }
    EXPECT_EQ(posted, scenario.postedToDevice);
}

// The chain line expected after loading a filled slot: unedited, not auditioning and without
// focus. The name goes through displayNameOf because the model publishes the display form and not
// the raw 16 characters.
std::string loadedChain(std::size_t slot)
{
    return "chain slot=" + std::to_string(slot) + " edited=0 auditioning=0 loaded=1 focus='' name='" +
           testsupport::displayNameOf(slotName(slot)) + "'";
}
// The list info line expected for an unedited slot. Its name is derived from slotName, so it fits
// only slots that fill has named.
std::string listInfo(std::size_t slot)
{
    return "listInfo slot=" + std::to_string(slot) + " name='" + testsupport::displayNameOf(slotName(slot)) +
           "' edited=0";
}

// The load rows show where the repeated line comes from: on an empty list one "undoRedo 00"
// reports the emptied history, and a successful load adds a second for its new entry. Both read 00
// because a single entry offers neither undo nor redo. A bypass load lacks the final "auditioning
// 0" of a normal load. Every row expects nothing to be posted to the device. The last argument
// builds test names from the row names, which must be unique and use only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Events, ScenarioTest,
    testing::Values(
        Scenario{"loadFirstSlot",
                 3,
                 events(make<LoadPresetEvent>(AmpIndex{0})),
                 {"undoRedo 00", "undoRedo 00", loadedChain(0), listInfo(0), "auditioning 0"},
                 {}},
        Scenario{"loadNoSlotOnlyLeavesAuditioning",
                 3,
                 events(make<LoadPresetEvent>(noAmpIndex)),
                 {"auditioning 0"},
                 {}},
        Scenario{"loadOnEmptyListEmptiesTheHistoryOnly",
                 0,
                 events(make<LoadPresetEvent>(AmpIndex{0})),
                 {"undoRedo 00", "auditioning 0"},
                 {}},
        Scenario{"bypassLoadLeavesAuditioningAlone",
                 3,
                 events(make<CurrentLoadedPresetBypassEvent>(AmpIndex{1},
                                                             std::vector<bool>{true, false, false, true})),
                 {"undoRedo 00", "undoRedo 00", loadedChain(1), listInfo(1)},
                 {}},
        Scenario{"displayedSlotSelects",
                 3,
                 events(make<CurrentDisplayedPresetEvent>(AmpIndex{2})),
                 {listInfo(2)},
                 {}},
        Scenario{"syncBeginIsSilent", 0, events(make<ModalStatusEvent>(true, ModalState::syncBegin)), {}, {}},
        Scenario{"syncEndRestartsTheHistory",
                 0,
                 events(make<ModalStatusEvent>(false, ModalState::syncEnd)),
                 {"undoRedo 00", "undoRedo 00", "modal active=0 context=1"},
                 {}},
        Scenario{"restoreBeginEmptiesTheList",
                 3,
                 events(make<ModalStatusEvent>(true, ModalState::restoreBegin)),
                 {"modal active=1 context=4", "presetList 0"},
                 {}},
        Scenario{"factoryRestoreBeginEmptiesTheList",
                 3,
                 events(make<ModalStatusEvent>(true, ModalState::factoryRestoreBegin)),
                 {"modal active=1 context=8", "presetList 0"},
                 {}},
        Scenario{"otherContextsArePublishedOnly",
                 3,
                 events(make<ModalStatusEvent>(false, ModalState::backupEnd),
                        {make<ModalStatusEvent>(false, ModalState::restoreEnd),
                         make<ModalStatusEvent>(true, ModalState::sevoBusyBegin),
                         make<ModalStatusEvent>(false, ModalState::sevoBusyEnd),
                         make<ModalStatusEvent>(true, ModalState::tunerEnable)}),
                 {"modal active=0 context=3", "modal active=0 context=5", "modal active=1 context=10",
                  "modal active=0 context=11", "modal active=1 context=6"},
                 {}},
        Scenario{"backupBeginWithoutExecutorIsIgnored",
                 3,
                 events(make<ModalStatusEvent>(true, ModalState::backupBegin)),
                 {"modal active=1 context=2"},
                 {}},
        Scenario{"connectionLost",
                 0,
                 events(make<ConnectionStatusRequestedEvent>(false)),
                 {"connected 0", "disconnected 1"},
                 {}},
        Scenario{"connectionFound",
                 0,
                 events(make<ConnectionStatusRequestedEvent>(true)),
                 {"connected 1", "disconnected 0"},
                 {}},
        Scenario{"disconnectionEmptiesTheList", 2, events(make<DisconnectionEvent>()), {"presetList 0"}, {}},
        Scenario{"settingsAndVersion",
                 0,
                 events(make<FirmwareVersionRequestedEvent>(std::string("2.0.6")),
                        {make<UsbGainRequestedEvent>(3.5F),
                         make<QASlotsRequestedEvent>(std::vector<AmpIndex>{1, 5})}),
                 {"firmwareVersion '2.0.6'", "usbGain 3.5", "qaSlots 1 5"},
                 {}},
        Scenario{"editedFlagPublishesOnChangeOnly",
                 0,
                 events(make<PresetEditedStatusEvent>(true),
                        {make<PresetEditedStatusEvent>(true), make<PresetEditedStatusEvent>(false)}),
                 {"edited 1", "edited 0"},
                 {}},
        Scenario{"auditioningFlags",
                 0,
                 events(make<AuditionStatusRequestedEvent>(true), {make<ExitAuditioningEvent>()}),
                 {"auditioning 1", "auditioning 0"},
                 {}},
        Scenario{"unsupportedIsPublished", 0, events(make<UnsupportedEvent>(2)), {"unsupported 2"}, {}}),
    [](const testing::TestParamInfo<Scenario>& info) { return std::string(info.param.name); });

// Index 2 is the third slot, so the caption says 3. Filling the list records nothing, which leaves
// the load as the single entry, at position 0.
TEST_F(DeviceModelTest, LoadRecordsOneEntryCaptionedWithTheSlotCountedFromOne)
{
    fill(3);
    apply(std::make_unique<LoadPresetEvent>(2));
    EXPECT_EQ(model.undoCaptions(), (std::vector<std::string>{"Loaded preset 3"}));
    EXPECT_EQ(model.undoPosition(), 0u);
    EXPECT_EQ(model.currentPresetIndex(), 2u);
}

// The load first records an entry of its own, "Loaded preset 1". The end of synchronisation must
// discard it and start over, so one caption remains and not two.
TEST_F(DeviceModelTest, SyncEndLeavesOneEntryCaptionedCurrentPreset)
{
    fill(3);
    apply(std::make_unique<LoadPresetEvent>(0));
    apply(std::make_unique<ModalStatusEvent>(false, ModalState::syncEnd));
    EXPECT_EQ(model.undoCaptions(), (std::vector<std::string>{"Current preset"}));
}

// StartBackup hands over the writer without running it, so the log begins with the modal line of
// backupBegin. That second event runs the write, with status 0 published before it and status 1
// after it. The event posted back is the inactive modal status with context 3, backupEnd.
TEST_F(DeviceModelTest, BackupRunsWhenTheAmplifierConfirmsAndReportsSuccess)
{
    fill(2);
    auto writer = std::make_shared<StubBackup>();
    apply(std::make_unique<StartBackup>(writer));
    apply(std::make_unique<ModalStatusEvent>(true, ModalState::backupBegin));
    EXPECT_EQ(log.take(), (Lines{"modal active=1 context=2", "backup operation=0 status=0 message=''",
                                 "backup operation=0 status=1 message=''"}));
    EXPECT_EQ(writer->presetsSeen, 2u) << "the writer reads the model on the worker";
    const auto posted = device.takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(describe(*posted[0]), "ModalStatusEvent 0 3");
    EXPECT_FALSE(model.hasBackupExecutor()) << "the executor is released";
}

// The exception thrown by the writer does not leave the model: it becomes status 2 with the
// exception's text, where a success has status 1 and an empty message. The same text must be
// logged once.
TEST_F(DeviceModelTest, BackupFailureIsReportedWithTheExceptionText)
{
    apply(std::make_unique<StartBackup>(std::make_shared<StubBackup>("BackupQZ::write wrong preset count")));
    apply(std::make_unique<ModalStatusEvent>(true, ModalState::backupBegin));
    EXPECT_EQ(log.take(),
              (Lines{"modal active=1 context=2", "backup operation=0 status=0 message=''",
                     "backup operation=0 status=2 message='BackupQZ::write wrong preset count'"}));
    EXPECT_EQ(capture.count("Failed backup: BackupQZ::write wrong preset count"), 1u);
    EXPECT_EQ(device.takePosted().size(), 1u) << "BACKUP_END goes out whatever the outcome";
}

// Calls _executeBackup directly, because a backupBegin event without a writer publishes its modal
// line and goes no further, as the table shows. Status 0 still comes first here, and the backup
// end is still posted to the device.
TEST_F(DeviceModelTest, BackupWithoutExecutorFailsWithItsOwnText)
{
    model._executeBackup();
    EXPECT_EQ(log.take(), (Lines{"backup operation=0 status=0 message=''",
                                 "backup operation=0 status=2 message='backup executor not set!'"}));
    EXPECT_EQ(capture.count("Failed backup: backup executor not set!"), 1u);
    const auto posted = device.takePosted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(describe(*posted[0]), "ModalStatusEvent 0 3");
}

// Kind 5 causes one flush of the device handler and kind 4 none. The stub keeps a running count,
// so it has to stay at 1 after the second event.
TEST_F(DeviceModelTest, AFactoryRestoreRefusalFlushesTheDeviceHandlerFirst)
{
    apply(std::make_unique<UnsupportedEvent>(5));
    EXPECT_EQ(device.flushes(), 1);
    EXPECT_EQ(log.take(), (Lines{"unsupported 5"}));
    EXPECT_EQ(capture.count("*** SevoDeviceModelEventHandler received Unsupported Event! 5"), 1u);
    apply(std::make_unique<UnsupportedEvent>(4));
    EXPECT_EQ(device.flushes(), 1) << "other kinds flush nothing";
}

// ProductIdentificationRequestedEvent has no case, yet the compound returns true and the members
// after it are applied. The nested compound is unpacked in its place: the five lines of loading
// slot 0 come first, then the list info of slot 1.
TEST_F(DeviceModelTest, CompoundMembersApplyInOrderAndUnmatchedMembersAreDroppedQuietly)
{
    fill(3);
    EventList inner;
    inner.push_back(std::make_unique<CurrentDisplayedPresetEvent>(1));
    EventList members;
    members.push_back(std::make_unique<ProductIdentificationRequestedEvent>(std::string("QZ")));
    members.push_back(std::make_unique<LoadPresetEvent>(0));
    members.push_back(std::make_unique<CompoundEvents>(std::move(inner)));
    EXPECT_TRUE(apply(std::make_unique<CompoundEvents>(std::move(members))));
    EXPECT_EQ(log.take(), (Lines{"undoRedo 00", "undoRedo 00", loadedChain(0), listInfo(0), "auditioning 0",
                                 listInfo(1)}));
    EXPECT_EQ(capture.count("Event was unhandled!"), 0u);
}

// A null event is refused like the others, but is also logged once. The log is checked after the
// last call, so a stray publication from one of these events would show up there.
TEST_F(DeviceModelTest, EventsWithoutACaseAreNotMatchedAndChangeNothing)
{
    EXPECT_FALSE(apply(std::make_unique<LoopbackEvent>(std::string("ping"))));
    EXPECT_FALSE(apply(std::make_unique<ProductIdentificationRequestedEvent>(std::string("QZ"))));
    EXPECT_FALSE(apply(std::make_unique<MoveNodeEvent>("amp", "", std::pair<int32_t, int32_t>{0, 1})));
    EXPECT_FALSE(apply(std::make_unique<RequestPresetEvent>(0)));
    EXPECT_FALSE(apply(std::make_unique<SaveCurrentPresetEvent>(0)));
    EXPECT_FALSE(apply(nullptr));
    EXPECT_TRUE(log.take().empty());
    EXPECT_EQ(capture.count("*** SevoDeviceModelEventHandler::matchEvent nullptr event!"), 1u);
}

} // namespace

namespace
{

// Three setters follow three rules. The second argument of setAuditioning decides whether to
// publish, even for an unchanged value. The edited flag is published only when it differs from the
// stored one, so two equal calls give one line. The gain is published on both calls, although the
// second changes nothing.
TEST_F(DeviceModelTest, SettersPublishAsTheirRulesSay)
{
    model.setAuditioning(false, true);
    model.setAuditioning(false, true);
    model.setAuditioning(true, false);
    EXPECT_EQ(log.take(), (Lines{"auditioning 0", "auditioning 0"}))
        << "published whenever asked, changed or not";
    EXPECT_TRUE(model.auditioning()) << "stored without publishing";
    model.setPresetEdited(true);
    model.setPresetEdited(true);
    EXPECT_EQ(log.take(), (Lines{"edited 1"}));
    model.setUsbGain(-3.5F);
    model.setUsbGain(-3.5F);
    EXPECT_EQ(log.take(), (Lines{"usbGain -3.5", "usbGain -3.5"}));
    EXPECT_FLOAT_EQ(model.globalSettings().usbGain(), -3.5F);
}

// The last argument is the focus. Non-empty text such as "undo" or "amp" leaves the marker in
// place, and an empty one removes it. The log is emptied just before the third call, so the final
// count of 1 measures that publication alone.
TEST_F(DeviceModelTest, AFocusedPublicationKeepsTheMarkerAndAnUnfocusedOneDropsIt)
{
    fill(2);
    model._load(0);
    model.captureMarker("tentative");
    model.publishCurrentSignalChain(model.currentSignalChain(), SevoDeviceModel::ChainChangeKind::nodeEdit,
                                    "undo");
    EXPECT_TRUE(model.hasMarker());
    model.publishCurrentSignalChain(model.currentSignalChain(), SevoDeviceModel::ChainChangeKind::nodeEdit,
                                    "amp");
    EXPECT_TRUE(model.hasMarker());
    log.take();
    model.publishCurrentSignalChain(model.currentSignalChain(), SevoDeviceModel::ChainChangeKind::nodeEdit,
                                    "");
    EXPECT_FALSE(model.hasMarker());
    EXPECT_EQ(log.take().size(), 1u) << "a node edit publishes the chain and no list info";
}

} // namespace
