// Start-up cost of the catalog: parsing every built-in definition, and creating one node of
// each QZ unit with the templates still to build (first use) and already cached.
#include "catalog/BuiltInTextTable.h"
#include "sevo-sdk/model/DIRICache.h"
#include "sevo-sdk/model/NodeModelFactory.h"

#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
using kvex::sevo::model::BuiltInTextTable;
using kvex::sevo::model::DIRICache;
using kvex::sevo::model::NodeModelFactory;

/// Every QZ unit id with its family.
std::vector<std::pair<std::string, int32_t>> qzUnits()
{
    std::vector<std::pair<std::string, int32_t>> units;
    // The number beside each table is the family that createNodeModel later receives with the id:
    // 2 for the guitar units, 3 for the bass units.
    const std::pair<const BuiltInTextTable*, int32_t> tables[] = {
        {&kvex::sevo::model::builtInDspUnitsGuitarQZ, 2}, {&kvex::sevo::model::builtInDspUnitsBassQZ, 3}};
    for (const auto& [table, family] : tables)
    {
        for (std::size_t i = 0; i < table->count; ++i)
        {
            // The id is read from the definition text itself. A text that does not parse, or lacks
            // the key, throws here instead of being skipped.
            units.emplace_back(nlohmann::json::parse(table->texts[i]).at("CorvaneId").get<std::string>(),
                               family);
        }
    }
    return units;
}

void BM_BuildDefinitionCache(benchmark::State& state)
{
    for (auto _ : state)
    {
        // A new cache in each iteration repeats the whole build; its destruction falls inside the
        // timing too.
        DIRICache cache;
        benchmark::DoNotOptimize(cache.dspUnitJson("DIRI_Passthru", 2));
    }
    state.counters["texts"] = static_cast<double>(kvex::sevo::model::builtInDspUnitsGuitarQZ.count +
                                                  kvex::sevo::model::builtInDspUnitsBassQZ.count +
                                                  kvex::sevo::model::builtInDspUnitsOlder.count);
}
BENCHMARK(BM_BuildDefinitionCache)->Unit(benchmark::kMillisecond);

void BM_CreateEveryQzNodeFirstUse(benchmark::State& state)
{
    const auto units = qzUnits();
    // Called before the loop so that setting up the shared instance is not charged to the first
    // iteration.
    DIRICache::instance();
    for (auto _ : state)
    {
        // Made anew each time, because a factory kept between iterations would already hold its
        // templates. Building and destroying it is therefore timed as well.
        NodeModelFactory factory;
        for (const auto& [unitId, family] : units)
        {
            benchmark::DoNotOptimize(factory.createNodeModel(unitId, family, "node"));
        }
    }
    state.counters["nodes"] = static_cast<double>(units.size());
}
BENCHMARK(BM_CreateEveryQzNodeFirstUse)->Unit(benchmark::kMillisecond);

void BM_CreateEveryQzNodeCached(benchmark::State& state)
{
    const auto units = qzUnits();
    NodeModelFactory factory;
    // This untimed pass creates each node once, so the same factory has its templates ready when
    // the loop starts.
    for (const auto& [unitId, family] : units)
    {
        factory.createNodeModel(unitId, family, "node");
    }
    for (auto _ : state)
    {
        for (const auto& [unitId, family] : units)
        {
            benchmark::DoNotOptimize(factory.createNodeModel(unitId, family, "node"));
        }
    }
    state.counters["nodes"] = static_cast<double>(units.size());
}
// Reported in microseconds, unlike the first-use figure in milliseconds: 2 ms there compares with
// 2000 here.
BENCHMARK(BM_CreateEveryQzNodeCached)->Unit(benchmark::kMicrosecond);

} // namespace
