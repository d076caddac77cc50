// One step of the help panel's pointer walk (the window walk and the search for the described
// element) over a window of 2,000 components. The panel takes such a step every 123 ms.
#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/InfoTracker.h"
#include "application/ui/toolkit/InfoView.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using kvex::sevo::ui::InfoTracker;

constexpr int componentCount = 2000;

void describe(juce::Component& component, int number)
{
    component.getProperties().set("infoTitle", "Element " + juce::String(number));
    component.getProperties().set("infoMessage", "What element " + juce::String(number) + " does");
}

// A window of 20 panels, each of 10 rows of 9 described elements (2,000 components with the rows and
// panels), or one flat window of 2,000 described siblings.
struct Window
{
    explicit Window(bool nested)
    {
        root.setBounds(0, 0, 1600, 1000);
        root.setVisible(true);
        root.addAndMakeVisible(panel);
        panel.setBounds(1500, 0, 100, 1000);
        if (nested)
        {
            buildNested();
        }
        else
        {
            buildFlat();
        }
    }

    juce::Component& add(juce::Component& parent, juce::Rectangle<int> bounds)
    {
        children.push_back(std::make_unique<juce::Component>());
        juce::Component& child = *children.back();
        parent.addAndMakeVisible(child);
        child.setBounds(bounds);
        describe(child, static_cast<int>(children.size()));
        return child;
    }

    void buildNested()
    {
        for (int p = 0; p < 20; ++p)
        {
            auto& group = add(root, {(p % 5) * 300, (p / 5) * 250, 300, 250});
            for (int r = 0; r < 10; ++r)
            {
                auto& row = add(group, {0, r * 25, 300, 25});
                for (int e = 0; e < 9; ++e)
                {
                    add(row, {e * 33, 0, 33, 25});
                }
            }
        }
    }

    void buildFlat()
    {
        for (int i = 0; i < componentCount - 1; ++i)
        {
            add(root, {(i % 50) * 30, (i / 50) * 25, 30, 25});
        }
    }

    juce::Component root;
    juce::Component panel;
    std::vector<std::unique_ptr<juce::Component>> children;
};

void runSteps(benchmark::State& state, bool nested)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Window window(nested);
    InfoTracker tracker(window.panel, [&] { return std::vector<juce::Component*>{&window.root}; });
    // Alternate between two far-apart elements so that every step finds a new one.
    const juce::Point<int> points[] = {{10, 10}, {1450, 980}};
    size_t turn = 0;
    for (auto _ : state)
    {
        auto step = tracker.step(points[turn++ % 2]);
        benchmark::DoNotOptimize(step);
    }
}

void BM_HelpPanelStepNested(benchmark::State& state)
{
    runSteps(state, true);
}

void BM_HelpPanelStepFlat(benchmark::State& state)
{
    runSteps(state, false);
}

// The panel's own step: the walk and, since each step finds another element, new texts shown.
void BM_InfoViewStepNested(benchmark::State& state)
{
    juce::ScopedJuceInitialiser_GUI juce;
    Window window(true);
    const kvex::sevo::ui::AssetCatalog catalog;
    kvex::sevo::ui::InfoView panel(catalog, [&] { return std::vector<juce::Component*>{&window.root}; });
    window.root.addAndMakeVisible(panel);
    panel.setBounds(1500, 0, 100, 1000);
    panel.unfolded.set(true);
    const juce::Point<int> points[] = {{10, 10}, {1450, 980}};
    size_t turn = 0;
    for (auto _ : state)
    {
        panel.step(points[turn++ % 2]);
    }
}

BENCHMARK(BM_HelpPanelStepNested)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_HelpPanelStepFlat)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InfoViewStepNested)->Unit(benchmark::kMicrosecond);

} // namespace
