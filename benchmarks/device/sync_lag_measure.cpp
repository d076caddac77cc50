// A measuring program rather than a benchmark: one full synchronisation of a Kestrin QZ Compact with
// the simulated amplifier unpaced (answers as fast as the link moves them), through the real device
// model. Reports how far the model is behind the wire at the end: from the moment the amplifier
// answers the sync's end to the moment the model publishes it, with every preset before it handled.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/ModalState.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"
#include "sevo-sdk/model/PresetListModel.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <optional>

using namespace kvex::sevo;
using Clock = std::chrono::steady_clock;

namespace
{

struct Timeline
{
    std::mutex mutex;
    std::condition_variable changed;
    std::optional<Clock::time_point> wireEnd;
    std::optional<Clock::time_point> modelEnd;
    std::size_t lists = 0;
    std::size_t lastSize = 0;
};

double millisecondsBetween(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

} // namespace

int main()
{
    const interface::DeviceInfo compact {
        7, "Kestrin QZ Compact", 0x37
    };
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp(
        std::make_shared<kvex::ampsim::SimAmplifier>(0x37));
    Timeline timeline;
    amp->setScript(
        [&timeline](const CorvaneMessageQZ& request) -> std::optional<kvex::ampsim::SimAmplifier::Answer>
        {
            if (request.has_modalstatusmessage() && request.modalstatusmessage().context() == SYNC_END)
            {
                std::lock_guard<std::mutex> lock(timeline.mutex);
                timeline.wireEnd = Clock::now();
            }
            return std::nullopt; // the amplifier's usual answer
        });

    interface::SevoDeviceConnectionManager manager;
    // A first connection builds the shared catalog tables; the measured one does not.
    manager.connect(compact);
    manager.disconnect();
    manager.connect(compact);
    const auto device = manager.currentDevice().lock();
    if (!device)
    {
        std::fprintf(stderr, "no device\n");
        return 1;
    }
    auto& observable = device->modelObservable();
    int owner = 0;
    model::ObservableListenerGuard guard(observable, &owner);
    observable.subscribePresetList(&owner,
                                   [&timeline](const model::PublishedPresetList& list)
                                   {
                                       std::lock_guard<std::mutex> lock(timeline.mutex);
                                       ++timeline.lists;
                                       timeline.lastSize = list->size();
                                   });
    observable.subscribeModalState(&owner,
                                   [&timeline](const interface::ModalState& state)
                                   {
                                       if (state.active || state.context != interface::ModalState::syncEnd)
                                       {
                                           return;
                                       }
                                       {
                                           std::lock_guard<std::mutex> lock(timeline.mutex);
                                           if (!timeline.wireEnd || timeline.modelEnd)
                                           {
                                               return;
                                           }
                                           timeline.modelEnd = Clock::now();
                                       }
                                       timeline.changed.notify_all();
                                   });
    const auto start = Clock::now();
    device->startSync();
    std::unique_lock<std::mutex> lock(timeline.mutex);
    if (!timeline.changed.wait_for(lock, std::chrono::minutes(2),
                                   [&timeline] { return timeline.modelEnd.has_value(); }))
    {
        std::fprintf(stderr, "the synchronisation did not end\n");
        return 1;
    }
    std::printf("unpaced sync: wire done after %.1f ms, model after %.1f ms; model lag at the end %.2f ms; "
                "%zu preset lists published, the last of %zu presets\n",
                millisecondsBetween(start, *timeline.wireEnd), millisecondsBetween(start, *timeline.modelEnd),
                millisecondsBetween(*timeline.wireEnd, *timeline.modelEnd), timeline.lists,
                timeline.lastSize);
    lock.unlock();
    guard.reset();
    manager.disconnect();
    return 0;
}
