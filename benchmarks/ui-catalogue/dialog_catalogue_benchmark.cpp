// The amplifier chooser of the largest category (the guitar line's amplifiers), from the catalogue
// call until it has been painted once, as the user waits for it after a click on the amp.
// Run under a display: xvfb-run -a dialog_catalogue_benchmark

#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/dialogs/DialogSources.h"

#include "sevo-sdk/model/PresetNameQZ.h"
#include "sevo-sdk/interface/SevoDeviceQZ.h"

#include <benchmark/benchmark.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace
{
using namespace kvex::sevo;

// The device type goes to the constructor of the device. The family goes to both the looks catalog
// and the device's product profile, which have to agree.
constexpr std::int32_t compactType = 7;
constexpr std::int32_t guitarFamily = 2;

// Gives the dialog factory real assets, looks and a real device, and answers the remaining
// questions with empty lists and fixed values, so that the chooser can be built without the rest
// of the application.
class Sources : public ui::DialogSources
{
public:
    Sources()
        : looksCatalog(assets, [] { return guitarFamily; })
        , device(std::make_shared<interface::SevoDeviceQZ>(compactType))
    {
        // Loaded once, before the benchmark loop, so it is not part of the measured time.
        device->loadProductProfile(guitarFamily);
    }

    // Both members of the result refer to the same device object, which this class keeps alive.
    Device currentDevice() override { return {device, device}; }
    std::string focusedNodeId() override { return "amp"; }
    std::shared_ptr<const interface::PresetName> presetName() override
    {
        return interface::PresetNameQZ::fromDisplayName("BENCH");
    }
    model::NodeModelChainer activeChainNodes() override { return {}; }
    std::vector<std::shared_ptr<ui::PresetListItemObject>> ampBankItems() override { return {}; }
    interface::AmpIndex nextEmptySlot() override { return -1; }
    interface::AmpIndex selectedSlot() override { return -1; }
    // Returned by reference, so the property has to be a member that lives as long as the sources.
    ui::ObservableProperty<std::vector<interface::DeviceInfo>>& availableDevices() override
    {
        return devices;
    }
    ui::AssetCatalog& assetCatalog() override { return assets; }
    ui::DIRIExtensionManager& looks() override { return looksCatalog; }
    std::string supportPageUrl() override { return {}; }

    // Members are initialised in this order whatever the constructor's list says. looksCatalog is
    // built from assets, so assets must stay ahead of it.
    ui::AssetCatalog assets;
    ui::DIRIExtensionManager looksCatalog;
    std::shared_ptr<interface::SevoDeviceQZ> device;
    ui::ObservableProperty<std::vector<interface::DeviceInfo>> devices{{}};
};

// The sources and the factory are made once; each iteration then creates a new dialog, paints it
// into a new image and destroys both, all of it timed.
void BM_CreateLargestChooserUntilPainted(benchmark::State& state)
{
    Sources sources;
    ui::DialogFactory factory(sources);
    std::size_t units = 0;
    for (auto _ : state)
    {
        ui::DialogOptions options;
        options.title = "amp";
        auto dialog = factory.create(0, options);
        // The canvas takes its size from the dialog, so it can only be made after the dialog.
        juce::Image image(juce::Image::ARGB, dialog->getWidth(), dialog->getHeight(), true);
        juce::Graphics g(image);
        // Paints the dialog with all its children directly into the image, without a window or a
        // turn of the message loop.
        dialog->paintEntireComponent(g, true);
        // Reading one pixel makes the picture count as used.
        benchmark::DoNotOptimize(image.getPixelAt(10, 10));
        units = sources.device->dspUnitsForCategory("amp").size();
    }
    state.counters["units"] = static_cast<double>(units);
}
BENCHMARK(BM_CreateLargestChooserUntilPainted)->Unit(benchmark::kMillisecond);

// Runs the benchmarks while the application starts, then quits.
class BenchmarkApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "dialog-catalogue-benchmark"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override
    {
        // Runs on the message thread with JUCE already initialised, which components need. The
        // call blocks until every benchmark is done, so the message loop does not run meanwhile.
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        // Only asks the message loop to end; without it the program would stay open after the last
        // benchmark.
        quit();
    }
    void shutdown() override {}
    // Left empty, so a quit request from the system does not cut a run short.
    void systemRequestedQuit() override {}
};

juce::JUCEApplicationBase* createBenchmarkApplication()
{
    // JUCE takes ownership of the returned object and deletes it at exit.
    return new BenchmarkApplication();
}

} // namespace

int main(int argc, char** argv)
{
    // Removes the benchmark library's own flags from argc and argv, so the application sees only
    // what is left.
    benchmark::Initialize(&argc, argv);
    // Has to be set before JUCE's main below, which calls it to create the application.
    juce::JUCEApplicationBase::createInstance = &createBenchmarkApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
