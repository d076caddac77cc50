// Cost of one taper conversion in each direction: a knob move runs exactly one of these.
#include "sevo-sdk/util/StandardTaper.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
// The benchmark argument indexes this array. It has seven names, 0 to 6, and the DenseRange bounds
// at the end must follow if one is added or removed.
const char* const taperNames[] = {"t50", "t20", "t20r", "t30i", "t10ri", "t30s", "t20rsi"};

void forward(benchmark::State& state)
{
    // Built before the loop, so interpreting the name is not timed here; construct measures that.
    const StandardTaper taper(taperNames[state.range(0)]);
    float x = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(taper.forward(x));
        // Walks through the range in steps of 0.001 and returns to 0 once 1 is reached.
        x = x < 1.0f ? x + 0.001f : 0.0f;
    }
    state.SetLabel(taperNames[state.range(0)]);
}

void inverse(benchmark::State& state)
{
    const StandardTaper taper(taperNames[state.range(0)]);
    float y = 0.0f;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(taper.inverse(y));
        y = y < 1.0f ? y + 0.001f : 0.0f;
    }
    state.SetLabel(taperNames[state.range(0)]);
}

void construct(benchmark::State& state)
{
    // The string is made once, so its creation stays out of the timing.
    const std::string name = taperNames[state.range(0)];
    for (auto _ : state)
    {
        StandardTaper taper(name);
        // Letting the address escape keeps the compiler from removing an object that is otherwise
        // unused.
        benchmark::DoNotOptimize(&taper);
    }
    state.SetLabel(name);
}
} // namespace

BENCHMARK(forward)->DenseRange(0, 6);
BENCHMARK(inverse)->DenseRange(0, 6);
BENCHMARK(construct)->DenseRange(0, 6);
