/*
 * Lists, deletes and restores cloud backups through an asynchronous client and reports the results
 * on the message thread. A restore crosses three threads: the client's completion thread writes
 * the download to a temporary file, the message thread subscribes to the device's state and starts
 * the restore, and a waiter thread blocks until a verdict, the time limit or cancellation. Results
 * travel back as posted calls that hold only a weak pointer to the controller, so they are dropped
 * once it is destroyed. The destructor therefore releases that pointer first, then ends the
 * requests, then the waiters.
 */
#include "application/model/RestoreController.h"

#include "application/model/CorvaneConnect.h"
#include "application/model/DeviceState.h"
#include "application/model/PrivateTempFile.h"

#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/BackupRestoreState.h"
#include "sevo-sdk/model/Device.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"

#include <juce_events/juce_events.h>

#include <condition_variable>
#include <fstream>
#include <optional>
#include <stdexcept>

namespace kvex::sevo::ui
{

using interface::BackupRestoreState;

// The mutex guards the four state fields. An unset verdict means the device has not answered,
// while a set one holding a null pointer means success.
struct RestoreController::Wait
{
    std::mutex mutex;
    std::condition_variable wake;
    // Set once: the device's verdict (empty pointer = success).
    std::optional<std::exception_ptr> verdict;
    // Set when the wait ended; a verdict published afterwards is dropped.
    bool closed = false;
    // Set by the controller's destructor; the waiter then ends without calling its completion.
    bool cancelled = false;
    // Set as the waiter's last step, so that pruneWaiters can join the thread without a long
    // block.
    bool finished = false;

    // The first verdict wins: a later one, or one that arrives after the wait closed, changes
    // nothing.
    void offer(std::exception_ptr error)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (closed || verdict)
                return;
            verdict = error;
        }
        wake.notify_all();
    }
};

RestoreController::RestoreController(DeviceState& deviceState_,
                                     interface::SevoDeviceConnectionManager& connectionManager_,
                                     CorvaneConnect& corvaneConnect_,
                                     std::chrono::milliseconds restoreTimeLimit_)
    : deviceState(&deviceState_)
    , connectionManager(&connectionManager_)
    , corvaneConnect(&corvaneConnect_)
    , restoreTimeLimit(restoreTimeLimit_)
    , backupClient(std::make_shared<connect::sevo::SevoBackup>(corvaneConnect_.accountClient()))
    , alive(std::make_shared<RestoreController*>(this))
{
    // Computed once here, so that available is right before either input changes.
    updateAvailable();
    connectedHandler = deviceState->connected.connect([this](const bool&) { updateAvailable(); });
    signedInHandler = corvaneConnect->signedIn.connect([this](const bool&) { updateAvailable(); });
}

RestoreController::~RestoreController()
{
    // Released first: calls already posted, and those posted while the threads below end, then do
    // nothing. No further restoreFromFile can add a waiter either.
    alive.reset();
    // A stalled list, download or delete would hold the quit for the whole HTTP time-out.
    backupClient->cancelOutstanding();
    // Each request's callback holds a token from pending.begin(), and those callbacks use the
    // client, so they must end before the members go.
    pending.waitForAll();
    // All waiters are told to stop before the first join, so they wind down side by side and not
    // one after another.
    for (auto& [wait, thread] : waiters)
    {
        {
            const std::lock_guard<std::mutex> lock(wait->mutex);
            wait->cancelled = true;
        }
        wait->wake.notify_all();
    }
    for (auto& entry : waiters)
        entry.second.join();
}

void RestoreController::updateAvailable()
{
    available.set(deviceState->connected.value && corvaneConnect->signedIn.value);
}

// The call runs from the message loop, even when post is used on the message thread itself, so the
// started signals are emitted after the starting method has queued them and moved on.
void RestoreController::post(std::function<void(RestoreController&)> call)
{
    std::weak_ptr<RestoreController*> weak = alive;
    juce::MessageManager::callAsync(
        [weak, call = std::move(call)]
        {
            if (auto owner = weak.lock())
                call(**owner);
        });
}

// Returns a completion that may be called from another thread and may outlive the controller. It
// keeps a weak pointer and a member pointer, and looks up the signal only on the message thread.
RestoreController::Completion
RestoreController::postingTo(Signal<std::exception_ptr> RestoreController::*signal)
{
    std::weak_ptr<RestoreController*> weak = alive;
    return [weak, signal](std::exception_ptr error)
    {
        juce::MessageManager::callAsync(
            [weak, signal, error]
            {
                if (auto owner = weak.lock())
                    ((*owner)->*signal).emit(error);
            });
    };
}

void RestoreController::checkConnected() const
{
    if (!deviceState->connected.value)
        throw std::runtime_error("You must be connected to an amplifier before a backup can be restored!");
}

// The connected flag and the device pointer can disagree while a device goes away, so both are
// checked. The caller's catch turns either exception into an error result.
std::int32_t RestoreController::currentFamily() const
{
    checkConnected();
    auto device = connectionManager->currentDevice().lock();
    if (!device)
        throw std::runtime_error("Could not lock current device!");
    return device->deviceFamily();
}

void RestoreController::listBackups(std::uint64_t cursor, ListCallback callback)
{
    std::weak_ptr<RestoreController*> weak = alive;
    // Shared so that the copyable wrapper, which is copied into the request and the posted call,
    // refers to one callback object.
    auto shared = std::make_shared<ListCallback>(std::move(callback));
    auto wrapper = [weak, shared](std::exception_ptr error, std::vector<Item> items, std::uint64_t next)
    {
        juce::MessageManager::callAsync(
            [weak, shared, error, items = std::move(items), next]() mutable
            {
                if (weak.lock() && *shared)
                    (*shared)(error, std::move(items), next);
            });
    };
    // Failures before the request starts take the same posted route as the client's own, with no
    // items and cursor 0, so the callback never runs inside listBackups.
    try
    {
        const auto family = interface::conversions::family_to_string(currentFamily());
        backupClient->list(family, cursor,
                           [wrapper, keepClient = backupClient, running = pending.begin()](
                               std::exception_ptr error, std::vector<Item> items, std::uint64_t next)
                           { wrapper(error, std::move(items), next); });
    }
    catch (...)
    {
        wrapper(std::current_exception(), {}, 0);
    }
}

void RestoreController::deleteBackup(std::uint64_t timestamp)
{
    // Queued before the request is made, so that deleteStarted precedes deleteFinished even when
    // remove throws at once.
    post([](RestoreController& self) { self.deleteStarted.emit(); });
    auto completion = postingTo(&RestoreController::deleteFinished);
    try
    {
        backupClient->remove(timestamp, [completion, keepClient = backupClient, running = pending.begin()](
                                            std::exception_ptr error) { completion(error); });
    }
    catch (...)
    {
        completion(std::current_exception());
    }
}

void RestoreController::restoreBackup(std::uint64_t timestamp)
{
    post([](RestoreController& self) { self.restoreStarted.emit(); });
    auto completion = postingTo(&RestoreController::restoreFinished);
    try
    {
        // Checked before the download to avoid fetching a backup for no amplifier, and again in
        // restoreFromFile, since the connection can drop in between.
        checkConnected();
        std::weak_ptr<RestoreController*> weak = alive;
        backupClient->get(timestamp,
                          [weak, completion, keepClient = backupClient, running = pending.begin()](
                              std::exception_ptr error, Item, std::unique_ptr<std::istream> stream)
                          {
                              if (error)
                                  completion(error);
                              else
                                  restoreFromStream(weak, completion, std::move(stream));
                          });
    }
    catch (...)
    {
        completion(std::current_exception());
    }
}

// On the client's completion thread: the download goes into a file of our own, written completely,
// before the message thread hands it to the device.
void RestoreController::restoreFromStream(std::weak_ptr<RestoreController*> alive, Completion completion,
                                          std::unique_ptr<std::istream> stream)
{
    try
    {
        if (!stream)
            throw std::runtime_error("The backup holds no data!");
        auto file = std::make_shared<PrivateTempFile>();
        {
            std::ofstream out(file->path(), std::ios::out | std::ios::binary | std::ios::trunc);
            if (!out.is_open())
                throw std::runtime_error("Failed to open temp file for writing");
            char block[4096];
            // The last read is usually short: it sets eof and fail, yet gcount still tells how
            // much arrived. A download of 10000 bytes is written as 4096, 4096 and 1808.
            while (*stream)
            {
                stream->read(block, sizeof(block));
                if (stream->gcount() > 0)
                    out.write(block, stream->gcount());
            }
            // Must be read before the stream is released. Leaving the loop without eof means the
            // download broke off.
            const bool readAll = stream->eof() && !stream->bad();
            stream.reset();
            // Closing flushes the remaining bytes, so out is tested only afterwards; a full disk
            // may show up just here.
            out.close();
            if (!readAll || !out)
                throw std::runtime_error("Failed to write the backup to a temporary file!");
        }
        juce::MessageManager::callAsync(
            [alive, completion, file]
            {
                // Once the controller is gone, only the file is removed (with this call).
                if (auto owner = alive.lock())
                    (*owner)->restoreFromFile(file, completion);
            });
    }
    catch (...)
    {
        completion(std::current_exception());
    }
}

void RestoreController::restoreFromFile(std::shared_ptr<PrivateTempFile> file, Completion completion)
{
    std::shared_ptr<interface::SevoDeviceBase> device;
    auto wait = std::make_shared<Wait>();
    // Declared after wait and device, so on an early return the subscription ends before either is
    // released.
    model::ObservableListenerGuard guard;
    try
    {
        checkConnected();
        device = connectionManager->currentDevice().lock();
        if (!device)
            throw std::runtime_error("Unable to lock device!");
        // The handler holds the wait weakly, so a subscription does not prolong its life.
        std::weak_ptr<Wait> weakWait = wait;
        // Subscribed before restore() is called, so that even an immediate verdict is caught. The
        // wait's address is the key under which the guard ends the subscription.
        device->modelObservable().subscribeBackupRestoreState(
            wait.get(),
            [weakWait](const BackupRestoreState& state)
            {
                auto target = weakWait.lock();
                if (!target || state.operation != BackupRestoreState::restore)
                    return;
                if (state.status == BackupRestoreState::succeeded)
                    target->offer(nullptr);
                else if (state.status == BackupRestoreState::failed)
                    target->offer(std::make_exception_ptr(std::runtime_error(state.message)));
            });
        guard = model::ObservableListenerGuard(device->modelObservable(), wait.get());
        device->restore(file->path());
    }
    catch (...)
    {
        completion(std::current_exception());
        return;
    }
    // Threads of earlier restores are collected here, so finished ones do not pile up over a long
    // session.
    pruneWaiters();
    const auto limit = restoreTimeLimit;
    std::thread waiter(
        [wait, limit, completion, file = std::move(file), device = std::move(device),
         guard = std::move(guard)]() mutable
        {
            std::optional<std::exception_ptr> verdict;
            bool cancelled = false;
            {
                std::unique_lock<std::mutex> lock(wait->mutex);
                // The predicate is tested before sleeping, so a verdict given before this thread
                // started counts, and a spurious wake-up does not end the wait.
                wait->wake.wait_for(lock, limit, [&] { return wait->verdict || wait->cancelled; });
                verdict = wait->verdict;
                cancelled = wait->cancelled;
                // Closed under the same lock that read the verdict, so no verdict can slip in
                // between and be taken for delivered.
                wait->closed = true;
            }
            // The subscription ends before anything else goes; a late state finds the wait closed.
            guard.reset();
            device.reset();
            file.reset();
            // With neither verdict nor cancellation the limit has passed, and the completion gets
            // the time-out error.
            if (!cancelled)
                completion(verdict
                               ? *verdict
                               : std::make_exception_ptr(std::runtime_error("Restore operation timed out!")));
            const std::lock_guard<std::mutex> lock(wait->mutex);
            wait->finished = true;
        });
    // The thread captured its own copy of wait, so the local one can move into the list.
    waiters.emplace_back(std::move(wait), std::move(waiter));
}

void RestoreController::pruneWaiters()
{
    for (auto it = waiters.begin(); it != waiters.end();)
    {
        // The flag is copied out and the lock released before the erase, which may destroy the
        // Wait and its mutex.
        bool finished = false;
        {
            const std::lock_guard<std::mutex> lock(it->first->mutex);
            finished = it->first->finished;
        }
        if (finished)
        {
            it->second.join();
            it = waiters.erase(it);
        }
        else
        {
            ++it;
        }
    }
}

} // namespace kvex::sevo::ui
