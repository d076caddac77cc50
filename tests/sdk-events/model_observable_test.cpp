/*
 * Checks which parts of the device state a SevoDeviceModelObservable replays to a new subscriber
 * and which it only passes on at the moment of publishing. Callbacks append text to one shared
 * list, so a single comparison covers the values, their order and any delivery that should not
 * have happened. Subscriptions are keyed by the address of an owner, and unsubscribing with that
 * address ends them across the subjects. Everything runs on the test's own thread, so a delivery
 * has reached the list by the time publish or subscribe returns.
 */
#include "sevo-sdk/events/AmpIndex.h"
#include "sevo-sdk/model/PresetListModel.h"
#include "sevo-sdk/model/SevoDeviceModelObservable.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using namespace kvex::sevo;
using interface::FirmwareCompatibility;
using model::SevoDeviceModelObservable;

// GoogleTest builds a new fixture for each test, so the subjects start from their initial values
// and the list starts empty.
class ModelObservableTest : public testing::Test
{
protected:
    SevoDeviceModelObservable observable;
    std::vector<std::string> seen;
    // Only the addresses of these two serve as keys. They are separate members and so have
    // different addresses, even though both hold 0.
    const int owner = 0;
    const int other = 0;
};

TEST_F(ModelObservableTest, ReplayingSubjectsHandOutTheirInitialValuesAtOnce)
{
    observable.subscribeFirmwareCompatibility(
        &owner, [&](const FirmwareCompatibility& c)
        { seen.push_back("compatibility " + std::to_string(static_cast<int>(c))); });
    observable.subscribePresetListInfo(
        &owner,
        [&](const interface::PresetListInfo& i)
        {
            // The 1 in "listInfo 1 0" means that no preset index is set. The name follows the
            // space and is empty at first, with the edited flag directly after it.
            seen.push_back("listInfo " + std::to_string(i.currentPresetIndex == events::noAmpIndex) + " " +
                           i.presetName.displayName() + std::to_string(i.presetEdited));
        });
    observable.subscribeCurrentSignalChain(
        &owner,
        [&](const interface::CurrentSignalChainInfo& i)
        {
            // Yields "chain " only for a non-null, empty signal chain of family 4; the null check
            // comes first because the other two dereference the pointer. The digits in "chain
            // 1000" are: no preset index 1, edited 0, auditioning 0, loaded 0, followed by an
            // empty focus node id.
            seen.push_back(std::string(i.signalChain && i.signalChain->nodeModelChainer().size() == 0 &&
                                               i.signalChain->deviceFamily() == 4
                                           ? "chain "
                                           : "chain other ") +
                           std::to_string(i.currentPresetIndex == events::noAmpIndex) +
                           std::to_string(i.presetEdited) + std::to_string(i.auditioning) +
                           std::to_string(i.presetLoaded) + i.focusNodeId);
        });
    observable.subscribePresetEdited(&owner,
                                     [&](const bool& v) { seen.push_back("edited " + std::to_string(v)); });
    observable.subscribeAuditioning(&owner, [&](const bool& v)
                                    { seen.push_back("auditioning " + std::to_string(v)); });
    observable.subscribeUsbGain(&owner, [&](const float& v) { seen.push_back("gain " + std::to_string(v)); });
    observable.subscribeQASlots(&owner, [&](const interface::QASlots& s)
                                { seen.push_back("qa " + std::to_string(s.slots.size())); });
    observable.subscribeFirmwareVersion(&owner,
                                        [&](const std::string& v) { seen.push_back("version '" + v + "'"); });
    observable.subscribeUndoRedoState(
        &owner, [&](const interface::UndoRedoState& s)
        { seen.push_back("undo " + std::to_string(s.canUndo) + std::to_string(s.canRedo)); });
    observable.subscribePresetList(&owner,
                                   [&](const model::PublishedPresetList& l) {
                                       // The published list is a pointer that may be null.
                                       // Expecting "list 0" rather than "list none" pins the
                                       // initial value to an existing, empty list.
                                       seen.push_back(l ? "list " + std::to_string(l->size()) : "list none");
                                   });
    // Ten subscriptions give nine entries, in the order of the calls above; the compatibility
    // callback is the one that stays silent.
    EXPECT_EQ(seen, (std::vector<std::string>{"listInfo 1 0", "chain 1000", "edited 0", "auditioning 0",
                                              "gain 0.000000", "qa 0", "version ''", "undo 00", "list 0"}))
        << "no firmware verdict before one is published";

    // The first verdict is kept for every later subscriber.
    seen.clear();
    observable.publishFirmwareCompatibility(FirmwareCompatibility::firmwareTooOld);
    observable.subscribeFirmwareCompatibility(
        &other, [&](const FirmwareCompatibility& c)
        { seen.push_back("later " + std::to_string(static_cast<int>(c))); });
    // The publish reaches the waiting subscription of owner first; other then gets the same
    // verdict, 2, from the replay inside its own subscribe call.
    EXPECT_EQ(seen, (std::vector<std::string>{"compatibility 2", "later 2"}));
}

TEST_F(ModelObservableTest, PlainSubjectsReplayNothing)
{
    observable.publishModalState(interface::ModalState{true, 2});
    observable.publishConnected(true);
    observable.publishUnsupportedMessage(3);
    // The three values published above went out while nobody was subscribed, and these subjects do
    // not hand them on afterwards.
    observable.subscribeModalState(&owner, [&](const interface::ModalState&) { seen.push_back("modal"); });
    observable.subscribeConnected(&owner, [&](const bool&) { seen.push_back("connected"); });
    observable.subscribeUnsupportedMessage(&owner, [&](const int32_t&) { seen.push_back("unsupported"); });
    observable.subscribeClosing(&owner, [&](const bool&) { seen.push_back("closing"); });
    observable.subscribeBackupRestoreState(&owner, [&](const interface::BackupRestoreState&)
                                           { seen.push_back("backup"); });
    observable.subscribeParameterUpdate(&owner,
                                        [&](const model::ParameterModelUpdate&) { seen.push_back("param"); });
    observable.subscribeDisconnected(&owner, [&](const bool&) { seen.push_back("disconnected"); });
    EXPECT_TRUE(seen.empty());
    // Shows that the silence so far was not caused by dead subscriptions: two of the seven
    // subjects are published to, and exactly those two callbacks run.
    observable.publishModalState(interface::ModalState{false, 3});
    observable.publishClosing(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"modal", "closing"}));
}

TEST_F(ModelObservableTest, ConnectionStatusPublishesConnectedThenDisconnected)
{
    // Disconnected is subscribed before connected, yet connected arrives first: the order comes
    // from publishConnectionStatus, not from who subscribed first.
    observable.subscribeDisconnected(&owner, [&](const bool& v)
                                     { seen.push_back("disconnected " + std::to_string(v)); });
    observable.subscribeConnected(&owner,
                                  [&](const bool& v) { seen.push_back("connected " + std::to_string(v)); });
    observable.publishConnectionStatus(false);
    observable.publishConnectionStatus(true);
    // The disconnected subject carries the negated status, so a report of false arrives as
    // connected 0 and then disconnected 1.
    EXPECT_EQ(seen,
              (std::vector<std::string>{"connected 0", "disconnected 1", "connected 1", "disconnected 0"}));
}

TEST_F(ModelObservableTest, UnsubscribeEndsAnOwnersSubscriptionsOnEverySubject)
{
    observable.subscribeConnected(&owner, [&](const bool&) { seen.push_back("owner connected"); });
    observable.subscribeModalState(&owner,
                                   [&](const interface::ModalState&) { seen.push_back("owner modal"); });
    observable.subscribeAuditioning(&owner, [&](const bool&) { seen.push_back("owner auditioning"); });
    observable.subscribeConnected(&other, [&](const bool&) { seen.push_back("other connected"); });
    // Auditioning replays, so subscribing has already recorded "owner auditioning". Dropping that
    // entry leaves only what the publishes below deliver.
    seen.clear();
    observable.unsubscribe(&owner);
    observable.publishConnected(true);
    observable.publishModalState(interface::ModalState{});
    observable.publishAuditioning(true);
    EXPECT_EQ(seen, (std::vector<std::string>{"other connected"}));
    // A second unsubscribe for the same owner finds nothing left to remove and must do no harm.
    // unsubscribeAll then ends the subscription of other as well, so the last publish leaves the
    // list at one entry.
    observable.unsubscribe(&owner);
    observable.unsubscribeAll();
    observable.publishConnected(true);
    EXPECT_EQ(seen.size(), 1u);
}

TEST_F(ModelObservableTest, ALaterReplayCarriesTheLatestValue)
{
    // Published with no subscriber present, yet kept: the later subscriber sees "2.0.6" instead of
    // the empty initial version.
    observable.publishFirmwareVersion("2.0.6");
    observable.publishFirmwareCompatibility(FirmwareCompatibility::compatible);
    observable.subscribeFirmwareVersion(&owner, [&](const std::string& v) { seen.push_back(v); });
    observable.subscribeFirmwareCompatibility(&owner, [&](const FirmwareCompatibility& c)
                                              { seen.push_back(std::to_string(static_cast<int>(c))); });
    EXPECT_EQ(seen, (std::vector<std::string>{"2.0.6", "0"}));
}

} // namespace
