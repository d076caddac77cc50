#pragma once

#include "sevo-sdk/events/EventHandler.h"
#include "sevo-sdk/interface/IDeviceModelAccess.h"
#include "sevo-sdk/model/Backup.h"
#include "sevo-sdk/model/ModelObservable.h"
#include "sevo-sdk/util/ReplaySubject.h"
#include "sevo-sdk/util/Subject.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace devicetest
{

/// Plays the device model as far as the device needs it: applies what reaches it on its own
/// worker (firmware version, connection status and modal answers are published as the model
/// would) and records, as text, every event and every publication.
class StandInModel : public kvex::sevo::interface::IDeviceModelAccess
{
public:
    explicit StandInModel(std::int32_t family = 2);
    ~StandInModel() override;

    void postEvent(std::unique_ptr<kvex::sevo::events::EventBase> event) override;
    void postNodeReplaced(const std::string& nodeId, const std::string& newNodeId,
                          const std::string& dspUnitId) override;
    void publishConnected(bool connected) override;
    void publishDisconnected(bool disconnected) override;
    void publishClosing(bool closing) override;

    kvex::sevo::interface::AmpIndex currentPresetIndex() const override { return current; }
    std::vector<std::unique_ptr<kvex::sevo::events::ShiftPresetEvent>>
    makeShiftEvents(const std::vector<kvex::sevo::interface::AmpIndex>& selection,
                    kvex::sevo::interface::AmpIndex target) const override;
    void setDeviceEventHandler(kvex::sevo::interface::SevoDeviceBaseEventHandler* handler) override
    {
        attached = handler;
    }

    void subscribeFirmwareVersion(OwnerKey owner, Callback<std::string> callback) override;
    void subscribeConnected(OwnerKey owner, Callback<bool> callback) override;
    void
    subscribeFirmwareCompatibility(OwnerKey owner,
                                   Callback<kvex::sevo::interface::FirmwareCompatibility> callback) override;
    void subscribeClosing(OwnerKey owner, Callback<bool> callback) override;
    void subscribeModalState(OwnerKey owner, Callback<kvex::sevo::interface::ModalState> callback) override;
    void unsubscribe(OwnerKey owner) override;
    /// A model observable of its own that nothing here publishes on.
    kvex::sevo::model::SevoDeviceModelObservable& modelObservable() override { return modelSubjects; }
    void publishFirmwareCompatibility(kvex::sevo::interface::FirmwareCompatibility compatibility) override;
    void publishModalState(const kvex::sevo::interface::ModalState& state) override;
    void publishBackupRestoreState(const kvex::sevo::interface::BackupRestoreState& state) override;

    std::vector<std::string> events() const;
    std::vector<std::string> publications() const;
    bool waitForEvents(const std::function<bool(const std::vector<std::string>&)>& condition) const;
    bool waitForPublication(const std::string& text) const;
    std::size_t countPublications(const std::string& text) const;
    /// The first publication that starts with the prefix, without the prefix; empty after the
    /// hang guard.
    std::string waitForPublicationStartingWith(const std::string& prefix) const;

    std::atomic<kvex::sevo::interface::AmpIndex> current{-1};
    std::vector<std::pair<std::uint64_t, std::uint64_t>> shiftPlan;
    std::atomic<kvex::sevo::interface::SevoDeviceBaseEventHandler*> attached{nullptr};
    /// Events posted from this thread are recorded as "model ...", others as "device ...".
    std::thread::id caller = std::this_thread::get_id();

private:
    class Worker : public kvex::sevo::events::EventHandler
    {
    public:
        explicit Worker(StandInModel& model)
            : model(model)
        {
        }
        bool matchEvent(std::unique_ptr<kvex::sevo::events::EventBase> event) override;

    private:
        StandInModel& model;
    };

    class Observable : public kvex::sevo::model::ModelObservable
    {
    public:
        Observable() = default;
    };

    void apply(const kvex::sevo::events::EventBase& event);
    void runBackup();

    const std::int32_t family;
    // The amplifier's state as its answers gave it; the worker's alone.
    std::map<std::uint64_t, std::string> presets;
    float usbGain = 0.0f;
    std::vector<std::uint64_t> qaSlots;
    std::shared_ptr<kvex::sevo::backup::Backup> executor;
    void record(std::vector<std::string>& list, std::string text);

    Observable observable;
    kvex::sevo::model::SevoDeviceModelObservable modelSubjects;
    kvex::util::ReplaySubject<std::string> firmwareVersion{std::string()};
    kvex::util::Subject<bool> connected;
    kvex::util::ReplaySubject<kvex::sevo::interface::FirmwareCompatibility> compatibility;
    kvex::util::Subject<bool> closing;
    kvex::util::Subject<kvex::sevo::interface::ModalState> modal;

    mutable std::mutex mutex;
    mutable std::condition_variable changed;
    std::vector<std::string> events_;
    std::vector<std::string> publications_;

    // Last: its worker must stop before anything it touches goes.
    Worker worker{*this};
};

} // namespace devicetest
