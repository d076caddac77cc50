// The backup and restore controllers against the simulated amplifier and the fake account service
// with its stateful backup store: backups stored under their title and family, refusals, the
// device's verdicts, the restore's time limit, and a full round trip back onto the amplifier.
#include "support/BackupRig.h"
#include "support/StallingServer.h"

#include "application/model/PrivateTempFile.h"
#include "ui-support/GuiTest.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/BackupRestoreState.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

#include <sys/resource.h>

#include <csignal>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kvex::test
{
namespace
{

using ampsim::ScopedAttachment;
using ampsim::SimAmplifier;
using sevo::test::pumpUntil;
using sevo::ui::BackupController;
using sevo::ui::CorvaneConnect;
using sevo::ui::DeviceState;
using sevo::ui::PrivateTempFile;
using sevo::ui::RestoreController;

// Compared as whole texts. The restore text is also the answer to a list request without an
// amplifier and to a download that ends after the amplifier has gone.
const char* const notConnectedForBackup =
    "You must be connected to an amplifier before a backup can be created!";
const char* const notConnectedForRestore =
    "You must be connected to an amplifier before a backup can be restored!";

// The listener is attached before anything changes, so seen records what the signal sends: the
// connection alone sends nothing, and the sign-in then sends a single true.
TEST_F(BackupRestoreTest, AvailableFollowsTheConnectionAndTheSignIn)
{
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>(0x37));
    build();
    std::vector<bool> seen;
    auto connection = backup->available.connect([&](const bool& value) { seen.push_back(value); });
    EXPECT_FALSE(backup->available.value);
    connect();
    EXPECT_FALSE(backup->available.value);
    signIn();
    EXPECT_TRUE(backup->available.value);
    EXPECT_TRUE(restore->available.value);
    EXPECT_EQ(seen, (std::vector<bool>{true}));
}

// Signed in but with no amplifier attached, so the missing connection is what stops the backup,
// the listing and the restore.
TEST_F(BackupRestoreTest, RefusalsWithoutAnAmplifier)
{
    build();
    signIn();
    EXPECT_EQ(backUp("first"), notConnectedForBackup);

    std::optional<std::string> listed;
    std::size_t calls = 0;
    // Both start at 99 so that the zeros expected below must have come from the callback.
    std::size_t count = 99;
    std::uint64_t cursor = 99;
    restore->listBackups(
        0,
        [&](std::exception_ptr error, std::vector<RestoreController::Item> items, std::uint64_t next)
        {
            ++calls;
            listed = describe(error);
            count = items.size();
            cursor = next;
        });
    // Nothing has pumped the message loop since the call, so a value here would mean the callback
    // ran inside listBackups().
    EXPECT_FALSE(listed) << "the list callback runs on the message thread, later";
    ASSERT_TRUE(pumpUntil([&] { return listed.has_value(); }));
    // The wait above ends at the first callback. Pumping on gives a second one the chance to
    // arrive and be counted.
    sevo::test::pumpPending();
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(*listed, notConnectedForRestore);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(cursor, 0u);

    // The store holds no backup with this timestamp, yet the expected answer is the connection
    // refusal, not a failed lookup.
    EXPECT_EQ(restoreFrom(1000), notConnectedForRestore);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, DeletingNeedsNoAmplifierAndEveryRequestAnnouncesItsStart)
{
    build();
    signIn();
    FakeBackupStore::Stored stored;
    // The entry is filed under the signed-in user's name, so signIn() has to come first: value()
    // needs the user info to be there.
    stored.userId = corvane->accountClient().userInfo().value().username;
    stored.title = "old";
    stored.productFamily = "kestrin-qz";
    stored.data = "AAAA";
    // put() returns the timestamp, which is the key that deleteBackup() and restoreBackup() take.
    const auto timestamp = store.put(stored);
    int restoresStarted = 0;
    int deletesStarted = 0;
    // The counters are declared before the connections that count into them, so at the end of the
    // test the connections go first.
    sevo::ui::ScopedConnection restoreStart = restore->restoreStarted.connect([&] { ++restoresStarted; });
    sevo::ui::ScopedConnection deleteStart = restore->deleteStarted.connect([&] { ++deletesStarted; });

    restore->deleteBackup(timestamp);
    ASSERT_TRUE(pumpUntil([&] { return !deleteOutcomes.texts.empty(); }));
    // An empty text stands for success; a failure carries its message. The backup and restore
    // outcomes are read the same way.
    EXPECT_EQ(deleteOutcomes.texts.front(), "");
    EXPECT_TRUE(store.backups().empty());
    EXPECT_EQ(deletesStarted, 1);

    // Refused at once, still announced.
    EXPECT_EQ(restoreFrom(timestamp), notConnectedForRestore);
    EXPECT_EQ(restoresStarted, 1);
}

TEST_F(BackupRestoreTest, BackupIsStoredUnderItsTitleAndFamilyAndRestoresTheAmplifier)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    // Slots and presets are copied before any controller exists, so they show the amplifier as it
    // was before the backup.
    const std::vector<std::uint32_t> originalSlots = sim->quickAccessSlots();
    std::vector<std::string> originalPresets;
    for (int slot = 1; slot <= 60; ++slot)
        originalPresets.push_back(sim->preset(slot));
    build();
    signIn();
    connect();

    EXPECT_EQ(backUp("Sunday set"), "");
    const auto stored = store.backups();
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored.front().title, "Sunday set");
    EXPECT_EQ(stored.front().productFamily, "kestrin-qz");
    // The backup passes through a temporary file on its way to the store, and that file has to be
    // gone once the outcome is in.
    EXPECT_EQ(leftoverTempFiles(), 0);

    std::vector<RestoreController::Item> items;
    bool listed = false;
    restore->listBackups(
        0,
        [&](std::exception_ptr error, std::vector<RestoreController::Item> page, std::uint64_t)
        {
            EXPECT_EQ(describe(error), "");
            items = std::move(page);
            listed = true;
        });
    ASSERT_TRUE(pumpUntil([&] { return listed; }));
    ASSERT_EQ(items.size(), 1u);
    EXPECT_EQ(items.front().title, "Sunday set");

    // The amplifier needs slots that differ from the backup, or a restore that did nothing would
    // pass. Reversing is enough unless the list reads the same both ways, as 5, 5 does. Then the
    // first entry moves on by one within 1 to 60: 5 becomes 6, and 60 becomes 60 % 60 + 1 = 1.
    std::vector<std::uint32_t> otherSlots = originalSlots;
    std::reverse(otherSlots.begin(), otherSlots.end());
    if (otherSlots == originalSlots && !otherSlots.empty())
        otherSlots.front() = otherSlots.front() % 60 + 1;
    sim->setQuickAccessSlots(otherSlots);
    EXPECT_EQ(restoreFrom(items.front().timestamp), "");
    EXPECT_EQ(sim->quickAccessSlots(), originalSlots);
    // The device writes its compact form of each document: the presets' identities come back.
    for (int slot = 1; slot <= 60; ++slot)
        EXPECT_EQ(identity(sim->preset(slot)), identity(originalPresets[static_cast<std::size_t>(slot - 1)]))
            << "slot " << slot;
    EXPECT_EQ(leftoverTempFiles(), 0);

    // Deleting comes last because the restore above needs the stored copy.
    restore->deleteBackup(items.front().timestamp);
    ASSERT_TRUE(pumpUntil([&] { return !deleteOutcomes.texts.empty(); }));
    EXPECT_EQ(deleteOutcomes.texts.front(), "");
    EXPECT_TRUE(store.backups().empty());
}

TEST_F(BackupRestoreTest, ASecondBackupWhileOneRunsIsRefusedAndBothFinish)
{
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>(0x37));
    build();
    signIn();
    connect();
    // The two calls follow each other without pumping, so the second meets the first still
    // running.
    backup->startBackup("one");
    backup->startBackup("two");
    ASSERT_TRUE(pumpUntil([&] { return backupOutcomes.texts.size() == 2; }));
    // The refusal comes first, since the running backup still has to write and upload. The empty
    // text after it shows that the refusal did not disturb the first backup.
    EXPECT_EQ(backupOutcomes.texts.front(), "Backup is in progress!");
    EXPECT_EQ(backupOutcomes.texts.back(), "");
    EXPECT_EQ(store.backups().size(), 1u);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

// The amplifier is connected and only the sign-in is missing, so the refusal comes from the
// account side.
TEST_F(BackupRestoreTest, SignedOutUploadFailsAndLeavesNoFile)
{
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>(0x37));
    build();
    connect();
    EXPECT_EQ(backUp("nobody"), "Must be authenticated before you can save a backup!");
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, AnUploadAnsweredWithAServerErrorFailsAndLeavesNoFile)
{
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>(0x37));
    build();
    signIn();
    connect();
    Reply failure;
    failure.status = 500;
    // Scripted before the backup starts, so the upload meets the 500. The test asks for some error
    // text rather than an exact one.
    service.server().reply("POST", "/sevo-backup/save", failure);
    EXPECT_NE(backUp("refused"), "");
    EXPECT_TRUE(store.backups().empty());
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, ASilentAmplifierTimesTheRestoreOut)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    // A limit of 300 milliseconds keeps the test short, as the held answers make the restore run
    // into it.
    build(std::chrono::milliseconds(300));
    signIn();
    connect();
    // The backup is made while the amplifier still answers; with the answers held it could not
    // finish.
    ASSERT_EQ(backUp("quiet"), "");
    sim->holdAnswers(true);
    EXPECT_EQ(restoreFrom(store.backups().front().timestamp), "Restore operation timed out!");
    EXPECT_EQ(leftoverTempFiles(), 0);
    sim->holdAnswers(false);
    // The device's own restore runs on a thread that holds the device until the amplifier answers
    // again: the test ends once it has let go, so no device worker outlives the process.
    EXPECT_TRUE(pumpUntil([&] { return manager->currentDevice().use_count() <= 1; },
                          std::chrono::milliseconds(60000)));
}

// Delivers what was posted to the message thread up to now (twice: a posted call may post again).
void flushPosted()
{
    // An example of why one round is too few: A is waiting when the first marker is queued behind
    // it. A runs and posts B, which lands behind that marker, so the first round can end before B.
    // The second marker is queued after B and therefore waits for it.
    for (int round = 0; round < 2; ++round)
    {
        // The callback writes to this local by reference, so the round must not end before the
        // callback has run. A failed ASSERT_TRUE leaves this helper but does not stop the calling
        // test.
        bool reached = false;
        juce::MessageManager::callAsync([&reached] { reached = true; });
        ASSERT_TRUE(pumpUntil([&] { return reached; }));
    }
}

std::size_t requestsTo(LoopbackServer& server, const std::string& path)
{
    std::size_t count = 0;
    // The path must match in full; the method and the answer's status play no part, so a rejected
    // request counts too.
    for (const auto& request : server.requests())
        count += request.path == path ? 1u : 0u;
    return count;
}

std::vector<std::string> presetsOf(SimAmplifier& sim)
{
    // Slots count from 1 and the vector from 0, so slot 1 is at index 0. The documents are kept as
    // raw text, so comparing two snapshots also catches a rewrite that keeps a preset's meaning.
    std::vector<std::string> presets;
    for (int slot = 1; slot <= SimAmplifier::presetCount; ++slot)
        presets.push_back(sim.preset(slot));
    return presets;
}

TEST_F(BackupRestoreTest, ABackupOfFiftyNinePresetsFailsWithTheDevicesMessage)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    // The model cannot read the last slot, so it holds 59 presets.
    sim->setPreset(60, "{ not a preset");
    // Attached after the slot was spoiled, so the model meets the unreadable preset on its first
    // read.
    ScopedAttachment<SimAmplifier> amp(sim);
    build();
    signIn();
    connect();
    EXPECT_EQ(backUp("short"), "Did not retrieve correct number of presets. Found 59, require 60!");
    EXPECT_TRUE(store.backups().empty());
    // An empty store could also follow from a rejected upload. The request count shows that the
    // backup failed before anything was sent.
    EXPECT_EQ(requestsTo(service.server(), "/sevo-backup/save"), 0u);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, ABackupFileThatCannotBeReadFailsTheBackup)
{
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>(0x37));
    build();
    signIn();
    connect();
    // Subscribed before the controller, so this runs first when the file is written: it takes the
    // file away before the upload opens it.
    auto device = manager->currentDevice().lock();
    ASSERT_TRUE(device);
    // Its address is the key of the subscription, and the guard below is given the same one.
    int owner = 0;
    std::string removed;
    device->modelObservable().subscribeBackupRestoreState(
        &owner,
        [&removed](const sevo::interface::BackupRestoreState& state)
        {
            // Success of a backup is the moment when the file is complete. Other states pass by,
            // because the file may be unfinished or belong to a restore.
            if (state.operation != sevo::interface::BackupRestoreState::backup ||
                state.status != sevo::interface::BackupRestoreState::succeeded)
                return;
            const juce::File folder(juce::String::fromUTF8(PrivateTempFile::directory().c_str()));
            for (const auto& file : folder.findChildFiles(juce::File::findFiles, false, "temp_*"))
            {
                // The path is noted before the file goes, since the expected message quotes it.
                removed = file.getFullPathName().toStdString();
                file.deleteFile();
            }
        });
    // Declared after owner and removed, so it is destroyed before the variables that the listener
    // uses.
    const sevo::model::ObservableListenerGuard guard(device->modelObservable(), &owner);
    // The lock was needed only to subscribe. Letting go of it keeps the test from being an extra
    // owner while the backup runs.
    device.reset();

    const auto outcome = backUp("vanished");
    // Shows that the listener did find a file; otherwise the message below would be compared with
    // an empty path.
    ASSERT_FALSE(removed.empty());
    EXPECT_EQ(outcome, "Failed to open backup file \"" + removed + "\"!");
    EXPECT_TRUE(store.backups().empty());
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, UnpluggedWhileTheDeviceWritesFailsTheBackup)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    build();
    signIn();
    connect();
    // The amplifier's go-ahead for the backup is held: the device has not written the file yet.
    sim->holdAnswers(true);
    backup->startBackup("unplugged");
    // A held answer proves that the device has sent its request and is waiting, so the unplugging
    // falls in the middle of the backup.
    ASSERT_TRUE(pumpUntil([&] { return sim->heldAnswerCount() > 0; }));
    amp.detach();
    ASSERT_TRUE(pumpUntil([&] { return !backupOutcomes.texts.empty(); }));
    EXPECT_EQ(backupOutcomes.texts, (std::vector<std::string>{"Device disconnected during backup!"}));
    ASSERT_TRUE(pumpUntil([&] { return !deviceState->connected.value; }));
    // The first outcome is already in. Delivering what is still posted would bring out a second
    // one, for instance from the device's own failure.
    flushPosted();
    EXPECT_EQ(backupOutcomes.texts.size(), 1u);
    EXPECT_EQ(requestsTo(service.server(), "/sevo-backup/save"), 0u);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, UnpluggedDuringTheUploadLeavesTheOutcomeToTheUpload)
{
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>(0x37));
    build();
    signIn();
    connect();
    // Holding the save request stops the backup after the device has written the file and before
    // the store has answered.
    store.hold(FakeBackupStore::Operation::save);
    backup->startBackup("written");
    ASSERT_TRUE(pumpUntil([&] { return store.heldCount(FakeBackupStore::Operation::save) == 1; }));
    amp.detach();
    ASSERT_TRUE(pumpUntil([&] { return !deviceState->connected.value; }));
    flushPosted();
    EXPECT_TRUE(backupOutcomes.texts.empty()) << "the file was written: the upload decides";

    store.release(FakeBackupStore::Operation::save);
    ASSERT_TRUE(pumpUntil([&] { return !backupOutcomes.texts.empty(); }));
    flushPosted();
    // The whole list is compared, so a disconnection message before or after the success would
    // fail the test.
    EXPECT_EQ(backupOutcomes.texts, (std::vector<std::string>{""}));
    ASSERT_EQ(store.backups().size(), 1u);
    EXPECT_EQ(store.backups().front().title, "written");
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, ARestoresSuccessWhileTheDeviceWritesIsNotTheBackups)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    build();
    signIn();
    connect();
    sim->holdAnswers(true);
    backup->startBackup("mine");
    ASSERT_TRUE(pumpUntil([&] { return sim->heldAnswerCount() > 0; }));
    {
        auto device = manager->currentDevice().lock();
        ASSERT_TRUE(device);
        // Sent through the observable that also carries the backup's own states, so the controller
        // has to tell them apart by the operation.
        device->modelObservable().publishBackupRestoreState({sevo::interface::BackupRestoreState::restore,
                                                             sevo::interface::BackupRestoreState::succeeded,
                                                             ""});
    }
    flushPosted();
    EXPECT_TRUE(backupOutcomes.texts.empty());
    EXPECT_EQ(requestsTo(service.server(), "/sevo-backup/save"), 0u) << "nothing written, nothing sent";

    // Holding is switched off before the held answers are let go, so an answer that arrives
    // between the two calls is not held back again.
    sim->holdAnswers(false);
    sim->releaseHeldAnswers();
    ASSERT_TRUE(pumpUntil([&] { return !backupOutcomes.texts.empty(); }));
    EXPECT_EQ(backupOutcomes.texts, (std::vector<std::string>{""}));
    EXPECT_EQ(store.backups().size(), 1u);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, UnpluggedDuringTheDownloadEndsTheRestoreNotConnected)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    build();
    signIn();
    connect();
    ASSERT_EQ(backUp("kept"), "");
    const auto before = presetsOf(*sim);
    store.hold(FakeBackupStore::Operation::get);
    // Started directly because restoreFrom() returns the outcome, and here the amplifier must be
    // unplugged before there is one.
    restore->restoreBackup(store.backups().front().timestamp);
    ASSERT_TRUE(pumpUntil([&] { return store.heldCount(FakeBackupStore::Operation::get) == 1; }));
    amp.detach();
    ASSERT_TRUE(pumpUntil([&] { return !deviceState->connected.value; }));
    // Released after the disconnection has been seen, so the download ends well but finds no
    // amplifier to restore.
    store.release(FakeBackupStore::Operation::get);
    ASSERT_TRUE(pumpUntil([&] { return !restoreOutcomes.texts.empty(); }));
    flushPosted();
    EXPECT_EQ(restoreOutcomes.texts, (std::vector<std::string>{notConnectedForRestore}));
    EXPECT_EQ(presetsOf(*sim), before);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, AnotherDevicesDisconnectionLeavesTheBackupRunning)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    build();
    signIn();
    connect();
    sim->holdAnswers(true);
    backup->startBackup("mine");
    ASSERT_TRUE(pumpUntil([&] { return sim->heldAnswerCount() > 0; }));
    // The description differs from that of the amplifier in use, so the controller must compare
    // devices before it ends the backup.
    manager->connectionObservable().publishDeviceDisconnected(
        sevo::interface::DeviceInfo{9, "Another amplifier", 0x39});
    flushPosted();
    EXPECT_TRUE(backupOutcomes.texts.empty());

    sim->holdAnswers(false);
    sim->releaseHeldAnswers();
    ASSERT_TRUE(pumpUntil([&] { return !backupOutcomes.texts.empty(); }));
    EXPECT_EQ(backupOutcomes.texts, (std::vector<std::string>{""}));
    EXPECT_EQ(store.backups().size(), 1u);
}

TEST_F(BackupRestoreTest, ABackupsSuccessWhileARestoreWaitsIsNotTheRestores)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    build();
    signIn();
    connect();
    ASSERT_EQ(backUp("kept"), "");
    // Set after the backup has finished, so that what is held belongs to the restore.
    sim->holdAnswers(true);
    restore->restoreBackup(store.backups().front().timestamp);
    ASSERT_TRUE(pumpUntil([&] { return sim->heldAnswerCount() > 0; }));
    {
        auto device = manager->currentDevice().lock();
        ASSERT_TRUE(device);
        // The mirror of the backup test above: a backup's success reaches a waiting restore, which
        // must go on until its own result comes.
        device->modelObservable().publishBackupRestoreState({sevo::interface::BackupRestoreState::backup,
                                                             sevo::interface::BackupRestoreState::succeeded,
                                                             ""});
    }
    flushPosted();
    EXPECT_TRUE(restoreOutcomes.texts.empty());

    sim->holdAnswers(false);
    sim->releaseHeldAnswers();
    ASSERT_TRUE(pumpUntil([&] { return !restoreOutcomes.texts.empty(); }));
    EXPECT_EQ(restoreOutcomes.texts, (std::vector<std::string>{""}));
    EXPECT_EQ(leftoverTempFiles(), 0);
}

// Writes beyond `bytes` fail (EFBIG) while this lives, as on a full disk.
class FileSizeLimit
{
public:
    // The limit holds for the whole process, so other threads and other files meet it too. Keep
    // the object's scope as small as possible.
    explicit FileSizeLimit(rlim_t bytes)
    {
        ::getrlimit(RLIMIT_FSIZE, &saved);
        // By default SIGXFSZ ends the process. Ignored, it lets the write return an error that the
        // code under test can handle, so this comes before the limit is lowered.
        previousHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved;
        // The soft limit alone is lowered. A process without privileges cannot raise its hard
        // limit again, and the destructor has to put the old value back.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back before the handler; the other way round, a write in between could still
    // end the process.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previousHandler);
    }
    // A copy would put the saved limit and handler back a second time, perhaps while another
    // object still relies on its own.
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit saved{};
    void (*previousHandler)(int) = SIG_DFL;
};

TEST_F(BackupRestoreTest, ADownloadNotWrittenWholeIsNeverHandedToTheDevice)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    build();
    signIn();
    connect();
    ASSERT_EQ(backUp("kept"), "");
    // A restore that reached the amplifier would put the first slot back.
    sim->setPreset(1, sim->preset(2));
    // Taken after slot 1 was overwritten with slot 2's preset, so an unchanged snapshot means that
    // the backup's slot 1 did not come back.
    const auto before = presetsOf(*sim);
    std::string outcome;
    {
        // 64 bytes are too few for the backup, so its file is cut short. The inner scope lifts the
        // limit before the checks and later file writes.
        const FileSizeLimit limit(64);
        outcome = restoreFrom(store.backups().front().timestamp);
    }
    EXPECT_EQ(outcome, "Failed to write the backup to a temporary file!");
    flushPosted();
    EXPECT_EQ(presetsOf(*sim), before) << "nothing was sent to the amplifier";
    EXPECT_EQ(leftoverTempFiles(), 0);
}

// Quit while a web request of a controller stalls: the request is cancelled, so the quit does not
// wait for the stall to end (nor for the HTTP time-out), and no temporary file stays.
struct StalledQuitCase
{
    const char* name;
    StallingServer::Mode mode;
    // Starts the request and returns without waiting, because the stalled server gives no outcome
    // to wait for.
    std::function<void(BackupController&, RestoreController&)> start;
};

// GoogleTest finds this function through the type's namespace and prints the case's name instead
// of its raw bytes.
void PrintTo(const StalledQuitCase& stalledCase, std::ostream* os)
{
    *os << stalledCase.name;
}

class StalledQuit : public BackupRestoreTest, public testing::WithParamInterface<StalledQuitCase>
{
};

TEST_P(StalledQuit, CancelsTheRequestAndLeavesNoFile)
{
    StallingServer stalling(GetParam().mode);
    // Set ahead of build() so that the controllers are built with the redirected address. The
    // server is captured by reference and must be running by then, as baseUri() is asked for here.
    adjustSettings = [&stalling](connect::ServiceSettings& settings)
    {
        // Each environment is redirected, so it does not matter which one is in use. The product
        // API base is the one setting changed.
        for (int environment = 0; environment < connect::ServiceSettings::environmentCount; ++environment)
            settings.environment(environment).productApiBase = stalling.baseUri();
    };
    ScopedAttachment<SimAmplifier> amp(std::make_shared<SimAmplifier>(0x37));
    build();
    signIn();
    connect();
    GetParam().start(*backup, *restore);
    // The request must have reached the server before the controllers go, or there would be
    // nothing to cancel.
    ASSERT_TRUE(pumpUntil([&] { return stalling.stalled(); }));

    // Destroying the controllers with the request still open plays the part of the quit.
    restore.reset();
    backup.reset();
    ASSERT_TRUE(pumpUntil([&] { return stalling.end() != StallingServer::End::none; }));
    // The server notes which side ended the connection. Any end other than the client leaving
    // means that the request was not cancelled.
    EXPECT_EQ(stalling.end(), StallingServer::End::clientLeft) << "the quit waited for the stall";
    EXPECT_EQ(leftoverTempFiles(), 0);
}

// The last argument names each instance after its case, so name must be unique and made of
// letters, digits or underscores, as in CancelsTheRequestAndLeavesNoFile/Upload.
INSTANTIATE_TEST_SUITE_P(Requests, StalledQuit,
                         testing::Values(StalledQuitCase{"Upload", StallingServer::Mode::silent,
                                                         [](BackupController& backups, RestoreController&)
                                                         {
                                                             backups.startBackup("stalled");
                                                         }},
                                         StalledQuitCase{"Download", StallingServer::Mode::trickling,
                                                         [](BackupController&, RestoreController& restores)
                                                         {
                                                             // No backup with this timestamp needs to exist,
                                                             // since the stalling server answers in place of the
                                                             // store.
                                                             restores.restoreBackup(77);
                                                         }}),
                         [](const auto& testInfo) { return std::string(testInfo.param.name); });

// Backups the device must refuse, each stored beside a good one; the amplifier keeps its presets.
struct RefusedBackup
{
    // Serves both as the title of the stored backup and as the suffix of the test's name.
    const char* name;
    // The stored data (base64) made from a good backup's decoded contents.
    std::function<std::string(nlohmann::json)> data;
    const char* error; // null: any error
};

class RefusedRestore : public BackupRestoreTest, public testing::WithParamInterface<RefusedBackup>
{
};

TEST_P(RefusedRestore, LeavesTheAmplifiersSlotsUnchanged)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    build();
    signIn();
    connect();
    ASSERT_EQ(backUp("good"), "");
    // A copy of the good entry, so the user and family it is filed under stay valid and the
    // contents alone give a reason to refuse it.
    auto stored = store.backups().front();
    stored.data = GetParam().data(decodeBackup(stored.data));
    stored.title = GetParam().name;
    const auto timestamp = store.put(stored);

    const auto before = presetsOf(*sim);
    const auto slotsBefore = sim->quickAccessSlots();
    const auto outcome = restoreFrom(timestamp);
    if (GetParam().error != nullptr)
        EXPECT_EQ(outcome, GetParam().error);
    else
        EXPECT_NE(outcome, "");
    // The text that stands for a restore without any result is not empty, so it would pass the
    // check above for a case with no fixed error. This line rules it out.
    EXPECT_NE(outcome, "no outcome");
    // The slots are compared as well as the presets, so a restore that is refused halfway through
    // would show.
    EXPECT_EQ(presetsOf(*sim), before);
    EXPECT_EQ(sim->quickAccessSlots(), slotsBefore);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Device, RefusedRestore,
    testing::Values(RefusedBackup{"OtherFamily",
                                  [](nlohmann::json contents)
                                  {
                                      // The family inside the contents is changed while the
                                      // entry's own productFamily stays, so the refusal has to
                                      // come from reading the file.
                                      contents["family"] = "dovra-qz";
                                      return encodeBackup(contents);
                                  },
                                  "Product Family does not match. Cannot restore this backup."},
                    RefusedBackup{"FiftyNinePresets",
                                  [](nlohmann::json contents)
                                  {
                                      // With 60 presets this erases index 59, the last one, and
                                      // leaves the 59 that the message reports.
                                      contents["presets"].erase(contents["presets"].size() - 1);
                                      return encodeBackup(contents);
                                  },
                                  "Did not retrieve correct number of presets. Found 59, require 60!"},
                    RefusedBackup{"Damaged", [](nlohmann::json contents) { return damagedBackup(contents); },
                                  nullptr}),
    [](const testing::TestParamInfo<RefusedBackup>& param) { return std::string(param.param.name); });

} // namespace
} // namespace kvex::test
