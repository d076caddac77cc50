// Time from the device's setParameter to the simulated amplifier holding the decoded message, with
// the simulator unpaced and paced (one report per millisecond each way). Each iteration starts with
// the handler idle: the previous answer has been read, 3 ms ago (the link still busy) or 50 ms ago
// (the link gone quiet, so a turn of the knob finds it resting).
#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"
#include "hid-host/QZMessageManager.h"
#include "sevo-sdk/interface/SevoDeviceModelAccess.h"
#include "sevo-sdk/interface/SevoDeviceQZ.h"
#include "sevo-sdk/messaging/QZMessageManagerWrapper.h"
#include "sevo-sdk/model/NodeModelFactory.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

using namespace kvex::sevo;

namespace
{

void setParameterToAmplifier(benchmark::State& state)
{
    const bool paced = state.range(0) != 0;
    const auto pause = std::chrono::milliseconds(state.range(1));
    model::NodeModelFactory::instance().createNodeModel("DIRI_ShimmerVerb", 2, "reverb");
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp(
        std::make_shared<kvex::ampsim::SimAmplifier>());
    amp->setPaced(paced);
    auto& link = messaging::QZMessageManagerWrapper::instance().manager();
    link.open(kvex::QZDeviceEntry{2, 0x37});
    {
        interface::SevoDeviceQZ device(7);
        device.eventHandler().resumeReceiving();
        std::size_t sent = 0;
        double position = 0.0;
        for (auto _ : state)
        {
            position = position > 0.5 ? 0.25 : 0.75;
            device.setParameter("DIRI_ShimmerVerb", "reverb", "mix", position);
            amp->waitForMessages(++sent, std::chrono::seconds(10));
            // Outside the measurement: the answer is read and the worker is free again.
            state.PauseTiming();
            while (amp->pendingInputReports() > 0)
            {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
            }
            std::this_thread::sleep_for(pause);
            state.ResumeTiming();
        }
        device.prepareToClose();
    }
    link.close();
    state.SetLabel(std::string(paced ? "paced" : "unpaced") +
                   (pause.count() > 20 ? ", quiet link" : ", busy link"));
}

} // namespace

BENCHMARK(setParameterToAmplifier)->Args({0, 3})->Args({1, 3})->UseRealTime()->Unit(benchmark::kMicrosecond);
// A fixed count: the pauses are not timed, so the library would run it for minutes to fill its time.
BENCHMARK(setParameterToAmplifier)
    ->Args({1, 50})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMicrosecond);
