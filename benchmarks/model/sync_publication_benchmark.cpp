// The device model's side of a synchronisation: every slot's preset read and stored, and after each
// one the preset list published to a subscriber, as an editor's preset bank would receive it. The
// argument is the number of slots; with shared read-only presets the cost grows with the slots, not
// with their square.
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/PresetListModel.h"
#include "sevo-sdk/model/SevoDeviceModel.h"

#include <benchmark/benchmark.h>

#include <cstddef>
#include <string>

namespace
{
using namespace kvex::sevo::model;

void synchronisePresets(benchmark::State& state)
{
    const auto slots = static_cast<std::size_t>(state.range(0));
    for (auto _ : state)
    {
        state.PauseTiming();
        auto model = std::make_unique<SevoDeviceModel>(2);
        std::size_t received = 0;
        model->observable().subscribePresetList(&received, [&received](const PublishedPresetList& list)
                                                { received += list ? list->size() : 0; });
        state.ResumeTiming();
        for (std::size_t slot = 0; slot < slots; ++slot)
        {
            const auto text = builtInFactoryPresetsGuitarQZ.text(slot % builtInFactoryPresetsGuitarQZ.count);
            model->_setPreset(std::string(text), slot);
        }
        state.PauseTiming();
        benchmark::DoNotOptimize(received);
        model->observable().unsubscribe(&received);
        model.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(slots));
}

} // namespace

BENCHMARK(synchronisePresets)->Arg(15)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();
