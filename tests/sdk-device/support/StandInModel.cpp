/*
 * Plays the device model: it records events and publications as text and acts on the events it is
 * sent. postEvent() records an event and posts it to the worker, whose matchEvent() passes it to
 * apply(); that gathers presets, gain and slots, or publishes a change. A modal event that begins
 * a backup makes runBackup() write out what was gathered. Publications are recorded first and then
 * passed to subscribers where there are any. The mutex guards the two lists, not the gathered
 * values.
 */
#include "support/StandInModel.h"

#include "sevo-sdk/backup/BackupQZ.h"
#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/interface/SevoDeviceBaseEventHandler.h"
#include "sevo-sdk/model/MutableGlobalSettingsModel.h"
#include "sevo-sdk/model/PresetListModel.h"
#include "sevo-sdk/model/SignalChainModel.h"
#include "support/EventText.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <stdexcept>

using namespace kvex::sevo;

namespace devicetest
{

namespace
{
constexpr auto hangGuard = std::chrono::seconds(60);

// Gives the verdict as its enum number, so a test has to compare against the number and not a
// name.
std::string text(interface::FirmwareCompatibility value)
{
    return "compatibility " + std::to_string(static_cast<int>(value));
}
} // namespace

StandInModel::StandInModel(std::int32_t family)
    : family(family)
{
    // Started in the body, when all members exist, because the worker calls back into this model.
    worker.start();
}

StandInModel::~StandInModel()
{
    // The worker stops first, so it is no longer publishing while the subscriptions are dropped,
    // nor using members that are about to be destroyed.
    worker.stop();
    observable.unsubscribeAll();
}

void StandInModel::postEvent(std::unique_ptr<events::EventBase> event)
{
    // The prefix tells who posted: "model " for the thread stored in caller, "device " for any
    // other. The text is taken before the move below leaves the pointer null, and recorded before
    // posting, so an event stands in its list before anything it causes is published.
    record(events_, (std::this_thread::get_id() == caller ? "model " : "device ") + describe(*event));
    worker.post(std::move(event));
}

void StandInModel::postNodeReplaced(const std::string& nodeId, const std::string& newNodeId,
                                    const std::string& dspUnitId)
{
    // Recorded but not posted to the worker, so it has no effect on the gathered state.
    record(events_, "device NodeReplaced(" + nodeId + "," + dspUnitId + "," + newNodeId + ")");
}

bool StandInModel::Worker::matchEvent(std::unique_ptr<events::EventBase> event)
{
    model.apply(*event);
    return true;
}

// Goes through the members of a compound event in order, calling itself for each, so they act as
// if they had come one by one. Types without a branch are ignored here, though postEvent() has
// already recorded them.
void StandInModel::apply(const events::EventBase& event)
{
    using namespace events;
    if (isA<CompoundEvents>(event))
    {
        for (const auto& member : static_cast<const CompoundEvents&>(event).events)
        {
            apply(*member);
        }
    }
    else if (isA<FirmwareVersionRequestedEvent>(event))
    {
        firmwareVersion.publish(static_cast<const FirmwareVersionRequestedEvent&>(event).value);
    }
    else if (isA<ConnectionStatusRequestedEvent>(event))
    {
        // The qualified name bypasses virtual dispatch: this class's own version runs, whatever a
        // subclass overrides. The other qualified publish calls work the same way.
        StandInModel::publishConnected(static_cast<const ConnectionStatusRequestedEvent&>(event).value);
    }
    else if (isA<PresetRequestedEvent>(event))
    {
        const auto& preset = static_cast<const PresetRequestedEvent&>(event);
        // A later answer for the same slot replaces the earlier one, so a backup holds the last
        // JSON seen for each slot.
        presets[preset.slotIndex] = preset.presetJson;
    }
    else if (isA<UsbGainRequestedEvent>(event))
    {
        usbGain = static_cast<const UsbGainRequestedEvent&>(event).value;
    }
    else if (isA<QASlotsRequestedEvent>(event))
    {
        qaSlots = static_cast<const QASlotsRequestedEvent&>(event).slots;
    }
    else if (isA<StartBackup>(event))
    {
        // Kept for runBackup(), so this event has to be applied before the modal event that begins
        // the backup.
        executor = static_cast<const StartBackup&>(event).executor;
    }
    else if (isA<ModalStatusEvent>(event))
    {
        const auto& status = static_cast<const ModalStatusEvent&>(event);
        // The backup runs to its end before the modal state is published below. For an active
        // backupBegin the record therefore shows the started entry, then the outcome, and after
        // both the modal entry.
        if (status.context == interface::ModalState::backupBegin && status.active)
        {
            runBackup();
        }
        // The syncBegin context is the one that is not published; a test waiting for its modal
        // entry would run into the time limit.
        if (status.context != interface::ModalState::syncBegin)
        {
            StandInModel::publishModalState(interface::ModalState{status.active, status.context});
        }
    }
}

// Writes the gathered state through the stored executor, then reports. Success is assumed at first
// and changed to failed by an exception, so both ways share the same ending: executor dropped, end
// event posted, outcome published.
void StandInModel::runBackup()
{
    // As the model does: only a backup the user started runs.
    if (!executor)
    {
        return;
    }
    StandInModel::publishBackupRestoreState(
        {interface::BackupRestoreState::backup, interface::BackupRestoreState::started, ""});
    interface::BackupRestoreState outcome
    {
        interface::BackupRestoreState::backup, interface::BackupRestoreState::succeeded, ""
    };
    try
    {
        model::PresetListModel list;
        for (const auto& [slot, json] : presets)
        {
            // JSON that cannot be parsed throws, so one bad preset fails the whole backup before
            // write() is reached.
            list.append(model::SignalChainModel(nlohmann::json::parse(json), family));
        }
        model::MutableGlobalSettingsModel settings{model::GlobalSettingsModel()};
        settings.setUsbGain(usbGain);
        settings.setQASlots(qaSlots);
        // The cast gives null for an executor of another type, which becomes a failed outcome with
        // the message "not a QZ backup" at the end of its entry.
        const auto* writer = dynamic_cast<const backup::BackupQZ*>(executor.get());
        if (writer == nullptr)
        {
            throw std::runtime_error("not a QZ backup");
        }
        writer->write(list, settings, family);
    }
    catch (const std::exception& e)
    {
        outcome.status = interface::BackupRestoreState::failed;
        outcome.message = e.what();
    }
    // Each StartBackup is good for one backup, failed or not. Another backupBegin without a new
    // StartBackup finds no executor and returns early.
    executor.reset();
    // Read once into a local, so the pointer tested is the pointer used. With no handler attached
    // the end event is skipped, but the outcome is still published.
    if (auto* handler = attached.load())
    {
        handler->post(std::make_unique<events::ModalStatusEvent>(false, interface::ModalState::backupEnd));
    }
    // Published last, so a test that waits for the outcome knows the end event has been posted to
    // any attached handler.
    StandInModel::publishBackupRestoreState(outcome);
}

void StandInModel::publishConnected(bool value)
{
    // Recorded before subscribers are told, so a callback that looks at publications() finds the
    // entry there. record() has released the mutex by then, which lets the callback do so without
    // deadlock.
    record(publications_, value ? "connected true" : "connected false");
    connected.publish(value);
}

void StandInModel::publishDisconnected(bool value)
{
    // This one has no subscribers to tell; the entry is its whole effect.
    record(publications_, value ? "disconnected true" : "disconnected false");
}

void StandInModel::publishClosing(bool value)
{
    record(publications_, value ? "closing true" : "closing false");
    closing.publish(value);
}

// Ignores both arguments and returns the shifts the test laid down in shiftPlan, in that order: a
// pair {3, 1} becomes ShiftPresetEvent(3, 1). An empty plan gives an empty list.
std::vector<std::unique_ptr<events::ShiftPresetEvent>>
StandInModel::makeShiftEvents(const std::vector<interface::AmpIndex>&, interface::AmpIndex) const
{
    std::vector<std::unique_ptr<events::ShiftPresetEvent>> plan;
    for (const auto& [from, to] : shiftPlan)
    {
        plan.push_back(std::make_unique<events::ShiftPresetEvent>(from, to));
    }
    return plan;
}

void StandInModel::subscribeFirmwareVersion(OwnerKey owner, Callback<std::string> callback)
{
    // Filed under its owner, as the other subscriptions are, so that unsubscribe() needs just the
    // owner's key and not the separate subscriptions.
    observable.addSubscription(owner, firmwareVersion.subscribe(std::move(callback)));
}

void StandInModel::subscribeConnected(OwnerKey owner, Callback<bool> callback)
{
    observable.addSubscription(owner, connected.subscribe(std::move(callback)));
}

void StandInModel::subscribeFirmwareCompatibility(OwnerKey owner,
                                                  Callback<interface::FirmwareCompatibility> callback)
{
    observable.addSubscription(owner, compatibility.subscribe(std::move(callback)));
}

void StandInModel::subscribeClosing(OwnerKey owner, Callback<bool> callback)
{
    observable.addSubscription(owner, closing.subscribe(std::move(callback)));
}

void StandInModel::subscribeModalState(OwnerKey owner, Callback<interface::ModalState> callback)
{
    observable.addSubscription(owner, modal.subscribe(std::move(callback)));
}

void StandInModel::unsubscribe(OwnerKey owner)
{
    observable.unsubscribe(owner);
}

void StandInModel::publishFirmwareCompatibility(interface::FirmwareCompatibility value)
{
    record(publications_, text(value));
    compatibility.publish(value);
}

void StandInModel::publishModalState(const interface::ModalState& state)
{
    // The flag is written as 1 or 0 and the context as a number, so an active state with context 2
    // reads "modal 1,2".
    record(publications_, "modal " + std::to_string(state.active) + "," + std::to_string(state.context));
    modal.publish(state);
}

void StandInModel::publishBackupRestoreState(const interface::BackupRestoreState& state)
{
    record(publications_, "backup/restore " + std::to_string(state.operation) + "," +
                              std::to_string(state.status) + "," + state.message);
}

void StandInModel::record(std::vector<std::string>& list, std::string entry)
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        list.push_back(std::move(entry));
    }
    // Notified after the lock is released, so a woken test does not at once block on the mutex.
    changed.notify_all();
}

std::vector<std::string> StandInModel::events() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return events_;
}

std::vector<std::string> StandInModel::publications() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return publications_;
}

bool StandInModel::waitForEvents(const std::function<bool(const std::vector<std::string>&)>& condition) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // The condition is called with the mutex held, so it must not call events() or publications().
    return changed.wait_for(lock, hangGuard, [&] { return condition(events_); });
}

bool StandInModel::waitForPublication(const std::string& entry) const
{
    std::unique_lock<std::mutex> lock(mutex);
    // Entries from before the call count as well; to wait for a repeat of the same text, use
    // countPublications().
    return changed.wait_for(
        lock, hangGuard,
        [&] { return std::find(publications_.begin(), publications_.end(), entry) != publications_.end(); });
}

std::size_t StandInModel::countPublications(const std::string& entry) const
{
    std::lock_guard<std::mutex> lock(mutex);
    return static_cast<std::size_t>(std::count(publications_.begin(), publications_.end(), entry));
}

} // namespace devicetest

namespace devicetest
{

// Returns what follows the prefix in the earliest entry that starts with it: "compatibility "
// against "compatibility 2" gives "2". An empty result means either that the time ran out or that
// the entry was the prefix and nothing more.
std::string StandInModel::waitForPublicationStartingWith(const std::string& prefix) const
{
    std::unique_lock<std::mutex> lock(mutex);
    std::string found;
    changed.wait_for(lock, hangGuard,
                     [&]
                     {
                         for (const auto& publication : publications_)
                         {
                             // Searching backwards from position 0 can match at the very start and
                             // nowhere else, so a prefix found in the middle of an entry does not
                             // count.
                             if (publication.rfind(prefix, 0) == 0)
                             {
                                 found = publication.substr(prefix.size());
                                 return true;
                             }
                         }
                         return false;
                     });
    return found;
}

} // namespace devicetest
