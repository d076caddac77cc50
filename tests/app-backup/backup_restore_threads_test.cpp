// The backup and restore controllers against the simulated amplifier and the fake account service
// with its stateful backup store: backups stored under their title and family, refusals, the
// device's verdicts, the restore's time limit, and a full round trip back onto the amplifier.
#include "model/BackupController.h"
#include "model/CorvaneConnect.h"
#include "model/DeviceState.h"
#include "model/PrivateTempFile.h"
#include "model/RestoreController.h"

#include "app-support/SimulatedUsbMonitor.h"
#include "support/FakeAccountService.h"
#include "support/FakeBackupStore.h"
#include "ui-support/GuiTest.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "interface/SevoDeviceConnectionManager.h"

#include <gtest/gtest.h>
#include <juce_core/juce_core.h>
#include <nlohmann/json.hpp>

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

const char* const notConnectedForBackup =
    "You must be connected to an amplifier before a backup can be created!";
const char* const notConnectedForRestore =
    "You must be connected to an amplifier before a backup can be restored!";

int leftoverTempFiles()
{
    const juce::File folder(juce::String::fromUTF8(PrivateTempFile::directory().c_str()));
    return folder.getNumberOfChildFiles(juce::File::findFiles, "temp_*");
}

// A preset document's name, id and the DSP units of its chain (in any order).
std::string identity(const std::string& document)
{
    const auto json = nlohmann::json::parse(document);
    std::set<std::string> units;
    for (const auto& node : json.at("audioGraph").at("nodes"))
        units.insert(node.at("nodeId").get<std::string>() + "=" + node.at("CorvaneId").get<std::string>());
    std::string text = json.at("info").at("displayName").get<std::string>() + "|" +
                       json.at("info").at("preset_id").get<std::string>();
    for (const auto& unit : units)
        text += "|" + unit;
    return text;
}

// The outcomes of one signal, in the order they arrived ("" = success).
struct Outcomes
{
    std::vector<std::string> texts;
    sevo::ui::ScopedConnection connection;

    void follow(sevo::ui::Signal<std::exception_ptr>& signal)
    {
        connection = signal.connect([this](std::exception_ptr error) { texts.push_back(describe(error)); });
    }
};

class BackupRestoreTest : public testing::Test
{
protected:
    BackupRestoreTest()
    {
        DeviceState::setUsbMonitorFactory([] { return std::make_unique<SimulatedUsbMonitor>(); });
    }

    ~BackupRestoreTest() override
    {
        restore.reset();
        backup.reset();
        deviceState.reset();
        corvane.reset();
        manager.reset();
        sevo::test::pumpPending();
        DeviceState::setUsbMonitorFactory({});
    }

    void build(std::chrono::milliseconds restoreLimit = RestoreController::defaultRestoreTimeLimit)
    {
        manager = std::make_unique<sevo::interface::SevoDeviceConnectionManager>();
        corvane = std::make_unique<CorvaneConnect>(
            CorvaneConnect::Dependencies{service.settings(), "com.corvane.sevo.backup-test", nullptr});
        deviceState = std::make_unique<DeviceState>(*manager);
        backup = std::make_unique<BackupController>(*deviceState, *manager, *corvane);
        restore = std::make_unique<RestoreController>(*deviceState, *manager, *corvane, restoreLimit);
        backupOutcomes.follow(backup->backupFinished);
        restoreOutcomes.follow(restore->restoreFinished);
        deleteOutcomes.follow(restore->deleteFinished);
    }

    void signIn()
    {
        const auto outcome = service.signIn(corvane->accountClient());
        corvane->setUser(CorvaneConnect::User{true, outcome.info});
    }

    void connect()
    {
        deviceState->refresh();
        ASSERT_TRUE(
            pumpUntil([&] { return deviceState->connected.value && !deviceState->synchronising.value; }));
    }

    // Runs one backup to its end; its outcome text.
    std::string backUp(const std::string& title)
    {
        const auto before = backupOutcomes.texts.size();
        backup->startBackup(title);
        if (!pumpUntil([&] { return backupOutcomes.texts.size() > before; }))
            return "no outcome";
        return backupOutcomes.texts.back();
    }

    std::string restoreFrom(std::uint64_t timestamp)
    {
        const auto before = restoreOutcomes.texts.size();
        restore->restoreBackup(timestamp);
        if (!pumpUntil([&] { return restoreOutcomes.texts.size() > before; }))
            return "no outcome";
        return restoreOutcomes.texts.back();
    }

    FakeAccountService service;
    FakeBackupStore store{service.server()};
    std::unique_ptr<sevo::interface::SevoDeviceConnectionManager> manager;
    std::unique_ptr<CorvaneConnect> corvane;
    std::unique_ptr<DeviceState> deviceState;
    std::unique_ptr<BackupController> backup;
    std::unique_ptr<RestoreController> restore;
    Outcomes backupOutcomes;
    Outcomes restoreOutcomes;
    Outcomes deleteOutcomes;
};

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

TEST_F(BackupRestoreTest, RefusalsWithoutAnAmplifier)
{
    build();
    signIn();
    EXPECT_EQ(backUp("first"), notConnectedForBackup);

    std::optional<std::string> listed;
    std::size_t calls = 0;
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
    EXPECT_FALSE(listed) << "the list callback runs on the message thread, later";
    ASSERT_TRUE(pumpUntil([&] { return listed.has_value(); }));
    sevo::test::pumpPending();
    EXPECT_EQ(calls, 1u);
    EXPECT_EQ(*listed, notConnectedForRestore);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(cursor, 0u);

    EXPECT_EQ(restoreFrom(1000), notConnectedForRestore);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, BackupIsStoredUnderItsTitleAndFamilyAndRestoresTheAmplifier)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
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
    backup->startBackup("one");
    backup->startBackup("two");
    ASSERT_TRUE(pumpUntil([&] { return backupOutcomes.texts.size() == 2; }));
    EXPECT_EQ(backupOutcomes.texts.front(), "Backup is in progress!");
    EXPECT_EQ(backupOutcomes.texts.back(), "");
    EXPECT_EQ(store.backups().size(), 1u);
    EXPECT_EQ(leftoverTempFiles(), 0);
}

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
    service.server().reply("POST", "/sevo-backup/save", failure);
    EXPECT_NE(backUp("refused"), "");
    EXPECT_TRUE(store.backups().empty());
    EXPECT_EQ(leftoverTempFiles(), 0);
}

TEST_F(BackupRestoreTest, ASilentAmplifierTimesTheRestoreOut)
{
    auto sim = std::make_shared<SimAmplifier>(0x37);
    ScopedAttachment<SimAmplifier> amp(sim);
    build(std::chrono::milliseconds(300));
    signIn();
    connect();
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

} // namespace
} // namespace kvex::test
