// Cost of a knob move per parameter kind: the position set on the model, the typed value sent
// to the amplifier, and the text shown under the knob (the one conversion that allocates).
#include "sevo-sdk/model/ParameterModelFactory.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace
{
using kvex::sevo::model::ParameterModelFactory;
using kvex::sevo::model::ParameterModelPtr;
using nlohmann::json;

// Builds the catalog entry of one parameter kind: the keys common to all kinds first, then update
// merges in those of the chosen kind. The kind is the benchmark argument, 0 to 3.
json entryFor(int kind)
{
    json e = {{"controlId", "p"},
              {"displayType", "knob"},
              {"displayName", "P"},
              {"paramGuiObjectNameMaximized", "k"},
              {"paramGuiObjectNameMinimized", "k"}};
    switch (kind)
    {
    case 0:
        // A tapered range of -60 to 0 dB that is shown as 0 to 10 with one decimal, through a
        // second taper given in remap.
        e.update({{"controlType", "continuous"},
                  {"units", "dB"},
                  {"min", -60},
                  {"max", 0},
                  {"taper", "t20r"},
                  {"remap", {{"min", 0}, {"max", 10}, {"format", "%2.1f"}, {"taper", "t20ri"}}}});
        break;
    case 1:
        // Ten whole steps from 1 to 10, shown on a scale of 0 to 100 without decimals.
        e.update({{"controlType", "discrete"},
                  {"min", 1},
                  {"max", 10},
                  {"inc", 1},
                  {"remap", {{"min", 0}, {"max", 100}, {"format", "%0.0f"}}}});
        break;
    case 2:
        // The two lists run in parallel and need the same length: "medium" is the value and "MID"
        // its label.
        e.update({{"controlType", "list"},
                  {"listItems", {"low", "medium", "high", "super"}},
                  {"remap", {{"listItems", {"LOW", "MID", "HIGH", "MAX"}}}}});
        break;
    default:
        // This kind has neither a range nor a remap, so it adds only its type.
        e.update({{"controlType", "listBool"}});
        break;
    }
    return e;
}

// Indexed by the same argument as the cases of entryFor, so the order must match theirs.
const char* const kindNames[] = {"continuous", "discrete", "list", "listBool"};

// Builds the model for the kind in the benchmark argument and labels the result with its name.
// Called before the timed loop, so parsing the entry costs nothing there.
ParameterModelPtr make(benchmark::State& state)
{
    state.SetLabel(kindNames[state.range(0)]);
    return ParameterModelFactory().makeShared(json::object(), entryFor(static_cast<int>(state.range(0))));
}

// Sweeps the knob in about a thousand steps and starts again at 0, so that successive calls get
// different positions. As 0.001 has no exact binary form, the last position before the wrap need
// not be exactly 1.0.
double nextPosition(double p)
{
    return p < 1.0 ? p + 0.001 : 0.0;
}

void setNormalized(benchmark::State& state)
{
    const auto model = make(state);
    double p = 0.0;
    for (auto _ : state)
    {
        model->setNormalized(p);
        // Reading the value back gives the set a visible result, so the compiler cannot drop it.
        benchmark::DoNotOptimize(model->normalizedValue());
        p = nextPosition(p);
    }
}

// The typed value that a knob position sends to the amplifier, by kind.
void valueForNormalized(benchmark::State& state)
{
    const auto model = make(state);
    double p = 0.0;
    for (auto _ : state)
    {
        // The model's own type code, not the benchmark argument, picks the conversion. The switch
        // is inside the timed loop and adds a little to every kind alike.
        switch (model->typeCode())
        {
        case 0:
            benchmark::DoNotOptimize(model->floatForNormalized(p));
            break;
        case 1:
            benchmark::DoNotOptimize(model->intForNormalized(p));
            break;
        case 2:
            benchmark::DoNotOptimize(model->textForNormalized(p));
            break;
        default:
            benchmark::DoNotOptimize(model->boolForNormalized(p));
            break;
        }
        p = nextPosition(p);
    }
}

void remappedValueText(benchmark::State& state)
{
    const auto model = make(state);
    double p = 0.0;
    for (auto _ : state)
    {
        // The position moves before every read, so the text is asked for at a new value each time.
        // The result therefore includes one setNormalized; subtract that benchmark to get the text
        // alone.
        model->setNormalized(p);
        benchmark::DoNotOptimize(model->remappedValueText());
        p = nextPosition(p);
    }
}

void makeCopy(benchmark::State& state)
{
    const auto model = make(state);
    const ParameterModelFactory factory;
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(factory.makeCopy(model));
    }
}
} // namespace

// DenseRange includes both ends, giving one run per kind. A further kind needs a case in entryFor,
// a name in kindNames and a higher upper bound in these four lines.
BENCHMARK(setNormalized)->DenseRange(0, 3);
BENCHMARK(valueForNormalized)->DenseRange(0, 3);
BENCHMARK(remappedValueText)->DenseRange(0, 3);
BENCHMARK(makeCopy)->DenseRange(0, 3);
