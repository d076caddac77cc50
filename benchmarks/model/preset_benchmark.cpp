// Cost of the preset document: loading every built-in factory preset (what a new device object
// does), and reading and writing one preset (what every slot of a sync and every save costs).
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"
#include "sevo-sdk/model/MutableSignalChainModel.h"
#include "sevo-sdk/model/SignalChainModel.h"
#include "sevo-sdk/util/ISerializable.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace
{
using namespace kvex::sevo::model;

// Each iteration fills two new models from the embedded texts, passing 2 with the guitar presets
// and 3 with the bass presets.
void loadAllFactoryPresets(benchmark::State& state)
{
    for (auto _ : state)
    {
        // Created inside the loop so that every pass starts with an empty model; destroying both
        // models is timed as well.
        FactoryPresetsModel guitar;
        for (size_t i = 0; i < builtInFactoryPresetsGuitarQZ.count; ++i)
        {
            guitar.addPreset(builtInFactoryPresetsGuitarQZ.text(i), 2);
        }
        FactoryPresetsModel bass;
        for (size_t i = 0; i < builtInFactoryPresetsBassQZ.count; ++i)
        {
            bass.addPreset(builtInFactoryPresetsBassQZ.text(i), 3);
        }
        benchmark::DoNotOptimize(guitar.size() + bass.size());
    }
    // Items are single presets, so the reported rate can be read per preset even though one
    // iteration loads both sets.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(builtInFactoryPresetsGuitarQZ.count +
                                                                      builtInFactoryPresetsBassQZ.count));
}

// The JSON is parsed anew in each iteration, so the time covers both the parser and the building
// of the model from the parsed document.
void readOnePreset(benchmark::State& state)
{
    const std::string_view text = builtInFactoryPresetsGuitarQZ.text(0);
    for (auto _ : state)
    {
        SignalChainModel preset(nlohmann::json::parse(text), 2);
        benchmark::DoNotOptimize(preset.nodeModelChainer().size());
    }
    // Counts the bytes of JSON text read, not the size of the resulting model.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void writeOnePreset(benchmark::State& state)
{
    // Parsed once before the loop, which leaves only the writing to be timed.
    const SignalChainModel preset(nlohmann::json::parse(builtInFactoryPresetsGuitarQZ.text(0)), 2);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(kvex::toJsonString(preset));
    }
}

// The clone is a temporary destroyed within its iteration, so the figure is for copying and
// freeing together.
void clonePreset(benchmark::State& state)
{
    const SignalChainModel preset(nlohmann::json::parse(builtInFactoryPresetsGuitarQZ.text(0)), 2);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(preset.clone());
    }
}

void compareWithValues(benchmark::State& state)
{
    const SignalChainModel preset(nlohmann::json::parse(builtInFactoryPresetsGuitarQZ.text(0)), 2);
    // Comparing against a clone is the long case: with equal content there is no early difference
    // at which the comparison could stop.
    const SignalChainModel other = preset.clone();
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(preset.isEqual(other, true));
    }
}
} // namespace

// One iteration here handles the whole preset set, hence milliseconds; the others handle a single
// preset and report microseconds.
BENCHMARK(loadAllFactoryPresets)->Unit(benchmark::kMillisecond);
BENCHMARK(readOnePreset)->Unit(benchmark::kMicrosecond);
BENCHMARK(writeOnePreset)->Unit(benchmark::kMicrosecond);
BENCHMARK(clonePreset)->Unit(benchmark::kMicrosecond);
BENCHMARK(compareWithValues)->Unit(benchmark::kMicrosecond);
