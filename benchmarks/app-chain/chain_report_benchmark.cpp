// What one chain report costs on the message thread: the record's own copy of the chain, a new
// node tree, and the stores that notify the views (none connected here).
#include "application/model/NodeTree.h"
#include "application/model/SignalChain.h"
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/CurrentSignalChainInfo.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <memory>

namespace
{
using kvex::sevo::model::SignalChainModel;

// Parses the preset text anew on each call, so both benchmarks call it before their timed loop and
// the parsing stays out of the figures.
std::shared_ptr<const SignalChainModel> factoryChain(std::size_t index)
{
    return std::make_shared<const SignalChainModel>(
        nlohmann::json::parse(kvex::sevo::model::builtInFactoryPresetsGuitarQZ.text(index)), 2);
}

// Builds the tree again from the same parsed chain in each iteration. DoNotOptimize keeps the
// compiler from dropping the work, as nothing else uses the result.
void nodeTreeOfAFactoryPreset(benchmark::State& state)
{
    const auto chain = factoryChain(0);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(kvex::sevo::ui::NodeTree::fromSignalChain(*chain));
    }
}
BENCHMARK(nodeTreeOfAFactoryPreset);

void chainReportApplied(benchmark::State& state)
{
    kvex::sevo::interface::SevoDeviceConnectionManager manager;
    kvex::sevo::ui::ObservableProperty<bool> connected{true};
    kvex::sevo::ui::SignalChain chain(manager, kvex::sevo::ui::SignalChain::ConnectionFacts{connected, []
                                                                                            {
                                                                                                return 2;
                                                                                            }});
    // Both reports are filled ahead of the loop and differ in chain and preset index, so the timed
    // part is the call on the signal chain alone.
    kvex::sevo::interface::CurrentSignalChainInfo reports[2];
    for (std::size_t i = 0; i < 2; ++i)
    {
        reports[i].signalChain = factoryChain(i);
        reports[i].currentPresetIndex = i;
        reports[i].presetEdited = true;
    }
    std::size_t next = 0;
    for (auto _ : state)
    {
        chain.onCurrentSignalChainInfo(reports[next]);
        // Flips between 0 and 1, so the calls get reports 0, 1, 0, 1 and no report follows itself;
        // a repeated one might leave nothing to update.
        next = 1 - next;
    }
}
BENCHMARK(chainReportApplied);

} // namespace
