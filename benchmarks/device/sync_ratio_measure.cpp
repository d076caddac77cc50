// A measuring program rather than a benchmark: one full synchronisation of a QZ device with the
// simulated amplifier moving one report per 1 ms frame each way (an answer's first report one frame
// after the request's last), timed from startSync to the amplifier's answer to SYNC_END, and divided
// by the floor: every report that crossed the link times one frame, which is what a host sending one
// request at a time and reading each answer as it comes would take.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "hid-host/QZMessageManager.h"
#include "sevo-sdk/events/AllEvents.h"
#include "sevo-sdk/interface/IDeviceModelAccess.h"
#include "sevo-sdk/interface/SevoDeviceQZ.h"
#include "sevo-sdk/messaging/QZMessageManagerWrapper.h"
#include "sevo-sdk/model/ModelObservable.h"
#include "sevo-sdk/model/SevoDeviceModelObservable.h"
#include "sevo-sdk/util/ReplaySubject.h"

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>

using namespace kvex::sevo;

namespace
{

// Just enough of the model for a synchronisation to run: the firmware version goes to its
// subscriber, and the end of the sync is noted.
class SyncModel : public interface::IDeviceModelAccess
{
public:
    void postEvent(std::unique_ptr<events::EventBase> event) override { apply(*event); }
    void postNodeReplaced(const std::string&, const std::string&, const std::string&) override {}
    void publishConnected(bool) override {}
    void publishDisconnected(bool) override {}
    void publishClosing(bool) override {}
    interface::AmpIndex currentPresetIndex() const override { return -1; }
    std::vector<std::unique_ptr<events::ShiftPresetEvent>>
    makeShiftEvents(const std::vector<interface::AmpIndex>&, interface::AmpIndex) const override
    {
        return {};
    }
    void setDeviceEventHandler(interface::SevoDeviceBaseEventHandler*) override {}
    void subscribeFirmwareVersion(OwnerKey owner, Callback<std::string> callback) override
    {
        observable.addSubscription(owner, version.subscribe(std::move(callback)));
    }
    void subscribeConnected(OwnerKey, Callback<bool>) override {}
    void subscribeFirmwareCompatibility(OwnerKey, Callback<interface::FirmwareCompatibility>) override {}
    void subscribeClosing(OwnerKey, Callback<bool>) override {}
    void subscribeModalState(OwnerKey, Callback<interface::ModalState>) override {}
    void unsubscribe(OwnerKey owner) override { observable.unsubscribe(owner); }
    void publishFirmwareCompatibility(interface::FirmwareCompatibility) override {}
    void publishModalState(const interface::ModalState&) override {}
    void publishBackupRestoreState(const interface::BackupRestoreState&) override {}
    model::SevoDeviceModelObservable& modelObservable() override { return published; }

    void waitForSyncEnd()
    {
        std::unique_lock<std::mutex> lock(mutex);
        changed.wait(lock, [this] { return ended; });
    }

private:
    class Observable : public model::ModelObservable
    {
    };

    void apply(const events::EventBase& event)
    {
        if (events::isA<events::CompoundEvents>(event))
        {
            for (const auto& member : static_cast<const events::CompoundEvents&>(event).events)
            {
                apply(*member);
            }
        }
        else if (events::isA<events::FirmwareVersionRequestedEvent>(event))
        {
            version.publish(static_cast<const events::FirmwareVersionRequestedEvent&>(event).value);
        }
        else if (events::isA<events::ModalStatusEvent>(event) &&
                 static_cast<const events::ModalStatusEvent&>(event).context ==
                     interface::ModalState::syncEnd)
        {
            {
                std::lock_guard<std::mutex> lock(mutex);
                ended = true;
            }
            changed.notify_all();
        }
    }

    Observable observable;
    model::SevoDeviceModelObservable published;
    kvex::util::ReplaySubject<std::string> version{std::string()};
    std::mutex mutex;
    std::condition_variable changed;
    bool ended = false;
};

} // namespace

int main()
{
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp(
        std::make_shared<kvex::ampsim::SimAmplifier>());
    amp->setFramePaced(true);
    auto& link = messaging::QZMessageManagerWrapper::instance().manager();
    if (!link.open(kvex::QZDeviceEntry{2, 0x37}))
    {
        std::fprintf(stderr, "could not open the simulated amplifier\n");
        return 1;
    }
    double ratio = 0.0;
    {
        auto owned = std::make_unique<SyncModel>();
        auto* model = owned.get();
        interface::SevoDeviceQZ device(7, std::move(owned));
        const auto start = std::chrono::steady_clock::now();
        device.startSync();
        model->waitForSyncEnd();
        const auto elapsed =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        const auto written = amp->writtenCount();
        const auto heartbeats = amp->heartbeatCount();
        const auto read = amp->queuedInputCount();
        const auto frameMs =
            std::chrono::duration<double, std::milli>(kvex::ampsim::SimDevice::reportInterval).count();
        const auto floorMs = static_cast<double>(written + read) * frameMs;
        ratio = elapsed / floorMs;
        std::printf(
            "full sync: %.1f ms; reports host to amplifier %zu (%zu of them heartbeats), amplifier to "
            "host %zu; floor %.1f ms; ratio %.3f\n",
            elapsed, written, heartbeats, read, floorMs, ratio);
        device.prepareToClose();
    }
    link.close();
    return 0;
}
