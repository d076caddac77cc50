// How long SevoDeviceConnectionManager::connect keeps its caller (the editor's message thread):
// opening the link, building the device with its model and starting the synchronisation. The
// synchronisation itself runs on the device's threads and is not measured. Each iteration
// connects to a fresh simulated amplifier; the disconnection is outside the measurement.
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/NodeModelFactory.h"

#include <benchmark/benchmark.h>

#include <memory>

using namespace kvex::sevo;

namespace
{

void connectOnTheCallingThread(benchmark::State& state)
{
    const interface::DeviceInfo compact {
        7, "Kestrin QZ Compact", 0x37
    };
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp(
        std::make_shared<kvex::ampsim::SimAmplifier>());
    interface::SevoDeviceConnectionManager manager;
    // The process's first connection also builds the shared catalog tables; later ones do not.
    manager.connect(compact);
    manager.disconnect();
    for (auto _ : state)
    {
        manager.connect(compact);
        state.PauseTiming();
        manager.disconnect();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(connectOnTheCallingThread)->UseRealTime()->Unit(benchmark::kMillisecond);
