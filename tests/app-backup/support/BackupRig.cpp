/*
 * Runs the backup and restore controllers from a test and lets it play the list service by hand.
 * build() has to come first, because signing in, connecting and each operation use the objects it
 * makes. An operation starts on the test thread, which then pumps messages until the followed
 * signal has added one more outcome text. HeldPages works on the other side of the connection: its
 * handler records a request and blocks the server thread until the test supplies a reply. One
 * mutex guards the requests both sides share, and one condition variable announces new requests,
 * replies and leaving handlers.
 */
#include "support/BackupRig.h"

#include "application/model/PrivateTempFile.h"

#include "app-support/AnalyticsRecorder.h"
#include "app-support/SimulatedUsbMonitor.h"
#include "ui-support/GuiTest.h"

#include <cpprest/json.h>
#include <juce_core/juce_core.h>

#include <set>

namespace kvex::test
{

using sevo::test::pumpUntil;
using sevo::ui::BackupController;
using sevo::ui::CorvaneConnect;
using sevo::ui::DeviceState;
using sevo::ui::PrivateTempFile;
using sevo::ui::RestoreController;

// Counts only files directly in the folder whose names start with temp_; a folder that doesn't
// exist yet counts 0.
int leftoverTempFiles()
{
    const juce::File folder(juce::String::fromUTF8(PrivateTempFile::directory().c_str()));
    return folder.getNumberOfChildFiles(juce::File::findFiles, "temp_*");
}

// The set sorts the units, so nodes b=2 and a=1 in either order give "name|id|a=1|b=2". Two nodes
// with the same id and unit count once, and a missing field throws instead of giving a shorter
// text.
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

// The slot keeps a pointer to this object, so it must not be moved or copied once it follows a
// signal.
void Outcomes::follow(sevo::ui::Signal<std::exception_ptr>& signal)
{
    connection = signal.connect([this](std::exception_ptr error) { texts.push_back(describe(error)); });
}

BackupRestoreTest::BackupRestoreTest()
{
    // Before anything builds the process-wide analytics client.
    AnalyticsRecorder::instance().clear();
    DeviceState::setUsbMonitorFactory([] { return std::make_unique<SimulatedUsbMonitor>(); });
}

BackupRestoreTest::~BackupRestoreTest()
{
    // The controllers let their requests end before they go: none may stay held.
    for (const auto operation : {FakeBackupStore::Operation::save, FakeBackupStore::Operation::list,
                                 FakeBackupStore::Operation::get, FakeBackupStore::Operation::remove})
        store.release(operation);
    // The reverse of build(): the controllers refer to the device state, the manager and the
    // service connection, so they go before them.
    restore.reset();
    backup.reset();
    deviceState.reset();
    corvane.reset();
    manager.reset();
    // Delivers messages still queued from the objects just destroyed, before the next test starts
    // its own.
    sevo::test::pumpPending();
    DeviceState::setUsbMonitorFactory({});
}

void BackupRestoreTest::build(std::chrono::milliseconds restoreLimit)
{
    manager = std::make_unique<sevo::interface::SevoDeviceConnectionManager>();
    auto settings = service.settings();
    // Empty unless a test has set it. It has to run here, because the settings are moved into the
    // connection right after.
    if (adjustSettings)
        adjustSettings(settings);
    corvane = std::make_unique<CorvaneConnect>(
        CorvaneConnect::Dependencies{std::move(settings), "com.corvane.sevo.backup-test", nullptr});
    deviceState = std::make_unique<DeviceState>(*manager);
    backup = std::make_unique<BackupController>(*deviceState, *manager, *corvane);
    restore = std::make_unique<RestoreController>(*deviceState, *manager, *corvane, restoreLimit);
    // Connected before any operation can start, so no outcome is missed.
    backupOutcomes.follow(backup->backupFinished);
    restoreOutcomes.follow(restore->restoreFinished);
    deleteOutcomes.follow(restore->deleteFinished);
}

void BackupRestoreTest::signIn()
{
    const auto outcome = service.signIn(corvane->accountClient());
    // Comes second because the user it sets carries the information the account client's sign-in
    // returned.
    corvane->setUser(CorvaneConnect::User{true, outcome.info});
}

void BackupRestoreTest::connect()
{
    deviceState->refresh();
    // Both conditions must hold in the same look: a device that is connected but still
    // synchronising isn't ready. A timeout leaves only this helper; the calling test runs on.
    ASSERT_TRUE(pumpUntil([&] { return deviceState->connected.value && !deviceState->synchronising.value; }));
}

std::string BackupRestoreTest::backUp(const std::string& title)
{
    // Taken before the start, so an outcome delivered during the call itself counts as well.
    // Earlier outcomes stay: after one backup this is 1 and the wait ends at 2.
    const auto before = backupOutcomes.texts.size();
    backup->startBackup(title);
    // A text of its own for the timeout, since an empty one means success.
    if (!pumpUntil([&] { return backupOutcomes.texts.size() > before; }))
        return "no outcome";
    return backupOutcomes.texts.back();
}

std::string BackupRestoreTest::restoreFrom(std::uint64_t timestamp)
{
    // Counts restore outcomes only; a backup or deletion that finishes meanwhile doesn't end this
    // wait.
    const auto before = restoreOutcomes.texts.size();
    restore->restoreBackup(timestamp);
    if (!pumpUntil([&] { return restoreOutcomes.texts.size() > before; }))
        return "no outcome";
    return restoreOutcomes.texts.back();
}

std::vector<RestoreController::Item> BackupRestoreTest::listFirstPage()
{
    std::vector<RestoreController::Item> items;
    bool listed = false;
    // Cursor 0 asks for the first page. The cursor of the following page, the callback's last
    // argument, is dropped.
    restore->listBackups(
        0,
        [&](std::exception_ptr error, std::vector<RestoreController::Item> page, std::uint64_t)
        {
            EXPECT_EQ(describe(error), "");
            items = std::move(page);
            listed = true;
        });
    EXPECT_TRUE(pumpUntil([&] { return listed; }));
    return items;
}

HeldPages::HeldPages(LoopbackServer& loopback)
    : server(loopback)
{
    server.on("POST", "/sevo-backup/list",
              [this](const RecordedRequest& request)
              {
                  const auto body = web::json::value::parse(request.body);
                  std::unique_lock<std::mutex> lock(mutex);
                  // The index is kept and not a reference, because another request's push_back may
                  // move the elements while this one waits.
                  const auto index = requests.size();
                  requests.push_back({body.at("next-timestamp").as_number().to_uint64(), std::nullopt});
                  ++inside;
                  // Wakes the waiting handlers, whose conditions send them back to sleep if the
                  // change wasn't theirs.
                  answered.notify_all();
                  // Waiting gives up the mutex, so further requests can enter and the test can
                  // answer them in any order.
                  answered.wait(lock, [&] { return closing || requests[index].reply.has_value(); });
                  // Without a reply the wait ended because of closing, and the request is refused
                  // with 503.
                  const Reply reply =
                      requests[index].reply.value_or(Reply{503, "Service Unavailable", "", "", false});
                  // Counted down under the lock and then announced, since the destructor may be
                  // waiting for the last handler to leave.
                  --inside;
                  answered.notify_all();
                  return reply;
              });
}

HeldPages::~HeldPages()
{
    // Later requests find a plain refusal instead of this object.
    server.on("POST", "/sevo-backup/list",
              [](const RecordedRequest&) {
                  return Reply{503, "Service Unavailable", "", "", false};
              });
    // Set under the lock, so a handler can't check the flag and fall asleep between the change and
    // the wake-up.
    std::unique_lock<std::mutex> lock(mutex);
    closing = true;
    answered.notify_all();
    // The handlers use this object's mutex and requests until they leave, so destruction has to
    // wait until none is inside.
    answered.wait(lock, [this] { return inside == 0; });
}

std::size_t HeldPages::count() const
{
    const std::lock_guard<std::mutex> lock(mutex);
    return requests.size();
}

std::uint64_t HeldPages::cursorOf(std::size_t request) const
{
    const std::lock_guard<std::mutex> lock(mutex);
    // A request that hasn't come gives the highest 64-bit number, so comparing it with the small
    // cursors of the tests fails instead of reading past the end.
    return request < requests.size() ? requests[request].cursor : ~std::uint64_t{0};
}

// An answer to a request that hasn't arrived is dropped, not kept for later, so a test waits for
// the request first. A next value of 0 marks the last page.
void HeldPages::answer(std::size_t request, const std::vector<Item>& items, std::uint64_t next)
{
    auto page = web::json::value::array();
    for (std::size_t i = 0; i < items.size(); ++i)
    {
        auto value = web::json::value::object();
        value["title"] = web::json::value::string(items[i].title);
        value["product-family"] = web::json::value::string(items[i].productFamily);
        value["timestamp"] = web::json::value::number(items[i].timestamp);
        page[i] = value;
    }
    auto body = web::json::value::object();
    body["backups"] = page;
    body["next-timestamp"] = web::json::value::number(next);
    Reply reply;
    reply.body = body.serialize();
    // Locked only now: the body is built from the arguments alone, and handlers needn't wait for
    // that.
    const std::lock_guard<std::mutex> lock(mutex);
    if (request < requests.size())
        requests[request].reply = reply;
    answered.notify_all();
}

// Only the status varies; the reason text stays the same whatever number is given. As with
// answer(), an index not yet reached is passed over.
void HeldPages::fail(std::size_t request, int status)
{
    Reply reply;
    reply.status = status;
    reply.reason = "Internal Server Error";
    reply.contentType.clear();
    const std::lock_guard<std::mutex> lock(mutex);
    if (request < requests.size())
        requests[request].reply = reply;
    answered.notify_all();
}

// items("Set", 3, 900) gives "Set 1" at 900, "Set 2" at 899 and "Set 3" at 898. The timestamps are
// unsigned, so the first must be at least count - 1.
std::vector<HeldPages::Item> HeldPages::items(const std::string& prefix, std::size_t count,
                                              std::uint64_t firstTimestamp)
{
    std::vector<Item> result;
    for (std::size_t i = 0; i < count; ++i)
        result.push_back(Item{prefix + " " + std::to_string(i + 1), "kestrin-qz", firstTimestamp - i});
    return result;
}

} // namespace kvex::test
