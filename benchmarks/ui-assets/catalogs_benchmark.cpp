// Building the image and look catalogs from the embedded resources, and the resident memory of
// the pictures: after start-up, and at its peak after every look of both QZ families was shown
// as detail and chain picture with every knob swept through its frames.
#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>
#include <spdlog/spdlog.h>

#include <sys/resource.h>
#include <unistd.h>

#include <fstream>

namespace
{
using kvex::sevo::ui::AssetCatalog;
using kvex::sevo::ui::DIRIExtensionManager;
using kvex::sevo::ui::SkeuoLayout;

// The first two fields of statm are the total and the resident size, both in pages, hence the
// multiplication by the page size. If the file cannot be read, the result is 0.
double residentMegabytes()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0;
    long resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// Linux gives ru_maxrss in kilobytes, so one division is enough: 204800 becomes 200 MB. It is the
// high-water mark of the whole process and never falls, so benchmarks run earlier in the same
// process count too.
double peakResidentMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// Turns logging off so that messages do not disturb the timing or the report. The level is global
// to the process and is not restored when the object goes.
struct Quiet
{
    Quiet() { spdlog::set_level(spdlog::level::off); }
};

void buildBothCatalogs(benchmark::State& state)
{
    const Quiet quiet;
    // Declared before the catalogs, so JUCE is set up before they are built and shut down only
    // after they are destroyed.
    const juce::ScopedJuceInitialiser_GUI juce;
    for (auto _ : state)
    {
        AssetCatalog catalog;
        // The manager is given the catalog, so it is declared second and destroyed first.
        DIRIExtensionManager looks(catalog, [] { return 2; });
        benchmark::DoNotOptimize(looks.skeuoLayoutFor("DIRI_StudioClean"));
    }
}
BENCHMARK(buildBothCatalogs)->Unit(benchmark::kMillisecond);

void buildImageCatalog(benchmark::State& state)
{
    const Quiet quiet;
    for (auto _ : state)
    {
        AssetCatalog catalog;
        benchmark::DoNotOptimize(catalog.knobFrames().table().size());
    }
}
BENCHMARK(buildImageCatalog)->Unit(benchmark::kMillisecond);

// Draws a look the way the pictures do: the body picture at the picture's size, then every knob
// of the unit at every frame of its strip, with its legend.
void showLook(const SkeuoLayout& look, const juce::Image& body, float scale, juce::Image& canvas, int knobs)
{
    juce::Graphics g(canvas);
    g.drawImage(body, canvas.getBounds().toFloat());
    const auto* strip = look.knobFilmStrip;
    // The knob size follows the widest frame of the strip: 200 pixels at scale 0.5 give squares of
    // 100, and knob 2 starts at x = 200.
    const int size = juce::roundToInt(static_cast<float>(strip->largestBounds().getWidth()) * scale);
    for (int knob = 0; knob < knobs; ++knob)
    {
        const juce::Rectangle<float> area(static_cast<float>(knob * size), 0.0f, static_cast<float>(size),
                                          static_cast<float>(size));
        // All frames of a knob go to the same square, one over the other; what matters is that
        // each one is fetched and drawn, not the final picture.
        for (int frame = 0; frame < strip->frameCount(); ++frame)
        {
            g.drawImage(strip->frame(frame), area);
        }
        // A look may come without a legend.
        if (look.legendImage.isValid())
        {
            g.drawImage(look.legendImage, area);
        }
    }
}

void showEveryLook(benchmark::State& state)
{
    const Quiet quiet;
    const juce::ScopedJuceInitialiser_GUI juce;
    // Taken before the catalogs exist, so the difference from the reading after start-up is what
    // building them costs.
    const double before = residentMegabytes();
    AssetCatalog catalog;
    int family = 2;
    // The lambda refers to family rather than copying it, so the assignment in the loop below
    // changes what the manager is told.
    DIRIExtensionManager looks(catalog, [&] { return family; });
    const double startUp = residentMegabytes();
    int shown = 0;
    for (auto _ : state)
    {
        for (const int each : {2, 3})
        {
            // Set before any look of this family is drawn, so that the manager's family and the
            // looks shown agree.
            family = each;
            for (const auto& [unit, look] : looks.families().at(each))
            {
                const float detailScale = 0.5f;
                // At half scale the detail canvas is 636 by 532 pixels.
                juce::Image detail(juce::Image::ARGB, juce::roundToInt(1272 * detailScale),
                                   juce::roundToInt(1064 * detailScale), true);
                showLook(*look, look->detailImage, detailScale, detail, 5);
                juce::Image chain(juce::Image::ARGB, look->signalChainImage.getWidth() / 2,
                                  look->signalChainImage.getHeight() / 2, true);
                // The knobs of the chain picture are drawn at a quarter of full size, half their
                // size in the detail picture.
                showLook(*look, look->signalChainImage, detailScale / 2, chain, 5);
                ++shown;
            }
        }
    }
    state.counters["rss_before_MB"] = before;
    state.counters["rss_after_startup_MB"] = startUp;
    // Read while the catalog and the manager are still alive, so the pictures they keep are
    // included.
    state.counters["rss_after_showing_MB"] = residentMegabytes();
    state.counters["rss_peak_MB"] = peakResidentMegabytes();
    state.counters["cache_MB"] = static_cast<double>(catalog.cache().bytes()) / (1024.0 * 1024.0);
    state.counters["looks_shown"] = shown;
}
// A single pass, so the counters describe the first showing; further iterations would also count
// each look again in looks_shown.
BENCHMARK(showEveryLook)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
