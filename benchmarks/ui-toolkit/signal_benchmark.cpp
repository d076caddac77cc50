// Emission cost of the toolkit's signal (snapshot and alive checks included) and of a property
// set that emits.
#include "application/support/ObservableProperty.h"
#include "application/support/Signal.h"

#include <benchmark/benchmark.h>

namespace
{

using kvex::sevo::ui::ObservableProperty;
using kvex::sevo::ui::Signal;

void emitSignal(benchmark::State& state)
{
    // The benchmark argument is the number of listeners, so the two runs compare one listener with
    // ten.
    Signal<int> signal;
    // Each listener adds to this through a reference, which gives the calls a result that
    // DoNotOptimize keeps alive.
    int sum = 0;
    for (int64_t i = 0; i < state.range(0); ++i)
        signal.connect([&sum](int value) { sum += value; });
    for (auto _ : state)
    {
        signal.emit(1);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(emitSignal)->Arg(1)->Arg(10);

void emittingSet(benchmark::State& state)
{
    ObservableProperty<int> property{0};
    int sum = 0;
    for (int64_t i = 0; i < state.range(0); ++i)
        property.connect([&sum](const int& value) { sum += value; });
    // Pre-increment makes the first set pass 1, which already differs from the initial 0.
    int next = 0;
    for (auto _ : state)
    {
        property.set(++next); // always differs: every set emits
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(emittingSet)->Arg(1)->Arg(10);

void equalSet(benchmark::State& state)
{
    ObservableProperty<int> property{0};
    int sum = 0;
    for (int i = 0; i < 10; ++i)
        property.connect([&sum](const int& value) { sum += value; });
    for (auto _ : state)
    {
        // The property was built with 0, so no iteration changes its value, though ten listeners
        // are connected throughout.
        property.set(0);
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(equalSet);

} // namespace
