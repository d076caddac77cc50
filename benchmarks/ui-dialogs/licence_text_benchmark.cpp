// The Licensing window's text: laying it out to find its height (once per opening), and painting one
// screenful of it (at every scroll step), for the built-in notices.
#include "application/ui/shell/BuiltInTexts.h"
#include "application/ui/toolkit/LongTextLabel.h"
#include "application/ui/toolkit/ScrollingTextWindow.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <cstdint>

namespace
{
using kvex::sevo::ui::ScrollingTextWindow;

void measureHeight(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    const auto text = kvex::sevo::ui::texts::licences();
    for (auto _ : state)
        benchmark::DoNotOptimize(
            ScrollingTextWindow::measureTextHeight(text, ScrollingTextWindow::textWidth()));
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(text.getNumBytesAsUTF8()));
}

// The window's text label, sized as the window sizes it, and a screenful of pixels.
struct Pane
{
    Pane()
    {
        label.setJustificationType(juce::Justification::bottomLeft);
        label.setText(text, juce::dontSendNotification);
        label.setSize(ScrollingTextWindow::textWidth(),
                      ScrollingTextWindow::measureTextHeight(text, ScrollingTextWindow::textWidth()));
    }
    void paintMiddle()
    {
        juce::Graphics g(screen);
        g.setOrigin(0, -label.getHeight() / 2);
        label.paintEntireComponent(g, false);
    }

    juce::String text = kvex::sevo::ui::texts::licences();
    kvex::sevo::ui::LongTextLabel label;
    juce::Image screen{juce::Image::ARGB, ScrollingTextWindow::textWidth(), 500, true};
};

// The first paint after opening lays the whole text out.
void firstPaint(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    for (auto _ : state)
    {
        state.PauseTiming();
        Pane pane;
        state.ResumeTiming();
        pane.paintMiddle();
    }
}

// Every later one (a scroll step) draws what is in view.
void paintOneScreenful(benchmark::State& state)
{
    const juce::ScopedJuceInitialiser_GUI gui;
    Pane pane;
    pane.paintMiddle();
    for (auto _ : state)
        pane.paintMiddle();
}
} // namespace

BENCHMARK(measureHeight)->Unit(benchmark::kMillisecond);
BENCHMARK(firstPaint)->Unit(benchmark::kMillisecond);
BENCHMARK(paintOneScreenful)->Unit(benchmark::kMillisecond);
