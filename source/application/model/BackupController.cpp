#include "application/model/BackupController.h"

#include "application/model/CorvaneConnect.h"
#include "application/model/DeviceState.h"
#include "application/model/PendingRequests.h"
#include "application/model/PrivateTempFile.h"

#include "connect-client/connect/SevoBackup.h"
#include "sevo-sdk/interface/SevoDeviceBase.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/BackupRestoreState.h"
#include "sevo-sdk/model/Device.h"

#include <juce_events/juce_events.h>

#include <fstream>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace kvex::sevo::ui
{

using interface::BackupRestoreState;
using interface::DeviceInfo;

namespace
{

enum class Phase
{
    Writing,
    Uploading
};

template <typename Error>
std::exception_ptr errorOf(const char* text)
{
    return std::make_exception_ptr(Error(text));
}

} // namespace

struct BackupController::Core : std::enable_shared_from_this<Core>
{
    struct Backup
    {
        DeviceInfo device;
        std::shared_ptr<interface::SevoDeviceBase> deviceObject;
        std::string title;
        Completion completion;
        // Shared with the upload, so whichever ends last removes the file.
        std::shared_ptr<PrivateTempFile> file;
        Phase phase = Phase::Writing;
        model::ObservableListenerGuard modelListener;
    };

    explicit Core(connect::AccountClient& accountClient)
        : client(std::make_shared<connect::sevo::SevoBackup>(accountClient))
    {
    }

    // Refusals come back without anything recorded; the caller hands them to the completion.
    std::exception_ptr start(const std::string& title, Completion completion, DeviceState& state,
                             interface::SevoDeviceConnectionManager& manager)
    {
        // Taken before the lock: the connection manager publishes a disconnection while holding its
        // own lock, and the handler then takes ours.
        std::shared_ptr<interface::SevoDeviceBase> device = manager.currentDevice().lock();
        std::string path;
        std::exception_ptr failure;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (backup)
                return errorOf<std::runtime_error>("Backup is in progress!");
            if (!state.connected.value)
                return errorOf<std::runtime_error>(
                    "You must be connected to an amplifier before a backup can be created!");
            if (!device)
                return errorOf<std::runtime_error>("Could not lock current device!");
            try
            {
                auto file = std::make_shared<PrivateTempFile>();
                path = file->path();
                backup.emplace(Backup{state.connectedDevice.value,
                                      device,
                                      title,
                                      std::move(completion),
                                      std::move(file),
                                      Phase::Writing,
                                      {}});
                std::weak_ptr<Core> weak = weak_from_this();
                device->modelObservable().subscribeBackupRestoreState(this,
                                                                      [weak](const BackupRestoreState& value)
                                                                      {
                                                                          if (auto self = weak.lock())
                                                                              self->onBackupRestoreState(
                                                                                  value);
                                                                      });
                backup->modelListener = model::ObservableListenerGuard(device->modelObservable(), this);
            }
            catch (...)
            {
                failure = std::current_exception();
                if (!backup)
                    return failure;
            }
        }
        if (failure)
        {
            finish(failure);
            return nullptr;
        }
        try
        {
            // Outside the lock: the device may publish its first state on this thread.
            device->backup(path);
        }
        catch (...)
        {
            finish(std::current_exception());
        }
        return nullptr;
    }

    void onBackupRestoreState(const BackupRestoreState& state)
    {
        // A restore's states are none of the backup's business.
        if (state.operation != BackupRestoreState::backup)
            return;
        if (state.status == BackupRestoreState::succeeded)
        {
            try
            {
                beginUpload();
            }
            catch (...)
            {
                finish(std::current_exception());
            }
        }
        else if (state.status == BackupRestoreState::failed)
        {
            finish(std::make_exception_ptr(std::runtime_error(state.message)));
        }
    }

    void beginUpload()
    {
        const std::lock_guard<std::mutex> lock(mutex);
        if (!backup || backup->phase != Phase::Writing)
            throw std::logic_error("Cannot begin upload; No backup in progress!");
        connect::sevo::SevoBackup::Item item{
            backup->title, interface::conversions::family_to_string(backup->deviceObject->deviceFamily()), 0};
        const auto& path = backup->file->path();
        auto stream = std::make_unique<std::ifstream>(path, std::ios::in | std::ios::binary);
        if (!stream->is_open())
            throw std::runtime_error("Failed to open backup file \"" + path + "\"!");
        backup->phase = Phase::Uploading;
        std::weak_ptr<Core> weak = weak_from_this();
        // The client and the file stay while the upload runs; the core itself may go (quit).
        client->save(std::move(item), std::move(stream),
                     [weak, keepClient = client, file = backup->file,
                      running = pending.begin()](std::exception_ptr error) mutable
                     {
                         // Gone before the outcome is posted: whoever hears of it finds no file.
                         file.reset();
                         if (auto self = weak.lock())
                             self->finish(error);
                     });
    }

    void onDeviceDisconnected(const DeviceInfo& info)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex);
            // Once the file is written the upload decides: it may well store the backup.
            if (!backup || backup->phase != Phase::Writing || !(info == backup->device))
                return;
        }
        finish(errorOf<std::runtime_error>("Device disconnected during backup!"));
    }

    void finish(std::exception_ptr error)
    {
        std::optional<Backup> ended;
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (!backup)
                return;
            ended.swap(backup);
            // Posted while the lock is held, so one request's completion comes before the next.
            if (ended->completion)
                ended->completion(error);
        }
        // Destroyed outside the lock: ending the subscription waits for a handler that may be
        // waiting for the lock.
        ended.reset();
    }

    // The running record, taken out to be destroyed outside the lock (controller going).
    std::optional<Backup> takeRunning()
    {
        std::optional<Backup> ended;
        const std::lock_guard<std::mutex> lock(mutex);
        ended.swap(backup);
        return ended;
    }

    std::shared_ptr<connect::sevo::SevoBackup> client;
    // The upload uses the account client: the controller lets it end before it goes.
    PendingRequests pending;
    std::mutex mutex;
    std::optional<Backup> backup;
};

BackupController::BackupController(DeviceState& deviceState_,
                                   interface::SevoDeviceConnectionManager& connectionManager_,
                                   CorvaneConnect& corvaneConnect_)
    : deviceState(&deviceState_)
    , connectionManager(&connectionManager_)
    , corvaneConnect(&corvaneConnect_)
    , core(std::make_shared<Core>(corvaneConnect_.accountClient()))
    , alive(std::make_shared<BackupController*>(this))
{
    updateAvailable();
    connectedHandler = deviceState->connected.connect([this](const bool&) { updateAvailable(); });
    signedInHandler = corvaneConnect->signedIn.connect([this](const bool&) { updateAvailable(); });
    auto& observable = connectionManager->connectionObservable();
    std::weak_ptr<Core> weak = core;
    observable.subscribeDeviceDisconnected(this,
                                           [weak](const DeviceInfo& info)
                                           {
                                               if (auto self = weak.lock())
                                                   self->onDeviceDisconnected(info);
                                           });
    connectionListener = model::ObservableListenerGuard(observable, this);
}

BackupController::~BackupController()
{
    connectionListener.reset();
    alive.reset();
    // Ends the running backup without a completion; its file goes with it (or with the upload).
    core->takeRunning().reset();
    // A stalled upload would hold the quit for the whole HTTP time-out.
    core->client->cancelOutstanding();
    core->pending.waitForAll();
}

void BackupController::requestBackup()
{
    backupRequested.emit();
}

void BackupController::startBackup(const std::string& title)
{
    auto completion = makeCompletion();
    if (auto refusal = core->start(title, completion, *deviceState, *connectionManager))
        completion(refusal);
}

BackupController::Completion BackupController::makeCompletion()
{
    std::weak_ptr<BackupController*> weak = alive;
    return [weak](std::exception_ptr error)
    {
        juce::MessageManager::callAsync(
            [weak, error]
            {
                if (auto owner = weak.lock())
                    (*owner)->backupFinished.emit(error);
            });
    };
}

void BackupController::updateAvailable()
{
    available.set(deviceState->connected.value && corvaneConnect->signedIn.value);
}

} // namespace kvex::sevo::ui
