// How much the updater (worker thread, 100 ms poll, progress dialog, outcome dialog) adds to the time
// a firmware image takes to write: a 1.8 MB image into the simulated amplifier paced like a
// full-speed interrupt endpoint, once through the updater and once through the flasher alone.
// Run under a display: xvfb-run -a firmware_update_measure [rounds]

#include "application/assets/AssetCatalog.h"
#include "application/ui/dialogs/DialogFactory.h"
#include "application/ui/dialogs/DialogSources.h"
#include "application/ui/firmware/FirmwareUpdateDialog.h"
#include "application/ui/toolkit/DialogComponentManager.h"

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/UpdateModeDevice.h"
#include "hid-host/HIDFlasher.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <vector>

namespace
{
using namespace kvex;
using namespace kvex::sevo;
using Clock = std::chrono::steady_clock;

// The size of the bass amplifier's image.
constexpr std::size_t imageSize = 1802848;
// Both kinds of run share this entry: its productId sets up the simulated amplifier and the
// flasher, and the updater gets the whole of it, so they agree on 0x34.
const interface::DeviceInfo target {
    12, "Update Firmware Dovra QZ Compact", 0x34
};

// Gives DialogFactory a source with no device, presets or slots behind it. Getters that return
// references need real objects, so two members back them, while looks() has none to offer and
// throws.
class Sources : public ui::DialogSources
{
public:
    Device currentDevice() override { return {}; }
    std::string focusedNodeId() override { return {}; }
    std::shared_ptr<const interface::PresetName> presetName() override { return {}; }
    model::NodeModelChainer activeChainNodes() override { return {}; }
    std::vector<std::shared_ptr<ui::PresetListItemObject>> ampBankItems() override { return {}; }
    interface::AmpIndex nextEmptySlot() override { return -1; }
    interface::AmpIndex selectedSlot() override { return -1; }
    ui::ObservableProperty<std::vector<interface::DeviceInfo>>& availableDevices() override
    {
        return devices;
    }
    ui::AssetCatalog& assetCatalog() override { return assets; }
    ui::DIRIExtensionManager& looks() override { throw std::logic_error("no looks here"); }
    std::string supportPageUrl() override { return {}; }

    ui::AssetCatalog assets;
    ui::ObservableProperty<std::vector<interface::DeviceInfo>> devices{{}};
};

std::vector<std::uint8_t> imageBytes()
{
    std::vector<std::uint8_t> image(imageSize);
    // The i / 251 term shifts the pattern, since i * 7 alone would repeat every 256 bytes. Byte 0
    // is 0, while byte 256 is (1792 + 1) & 0xFF = 1.
    for (std::size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<std::uint8_t>((i * 7 + i / 251) & 0xFF);
    return image;
}

// Each run gets a new device, so what finished() reports belongs to that run alone. Pass the same
// bytes that are sent afterwards.
std::shared_ptr<ampsim::UpdateModeDevice> pacedAmplifier(const std::vector<std::uint8_t>& image)
{
    auto amp = std::make_shared<ampsim::UpdateModeDevice>(static_cast<std::uint16_t>(target.productId));
    amp->setPaced(true);
    amp->expectImage(image);
    return amp;
}

double seconds(Clock::duration elapsed)
{
    return std::chrono::duration<double>(elapsed).count();
}

double flasherAlone(const std::vector<std::uint8_t>& image)
{
    ampsim::ScopedAttachment<ampsim::UpdateModeDevice> amp(pacedAmplifier(image));
    HIDFlasher flasher;
    flasher.targetProductId = static_cast<std::uint16_t>(target.productId);
    const auto start = Clock::now();
    flasher.flashFromData(image.data(), image.size());
    const auto elapsed = Clock::now() - start;
    // The device, not the flasher, says whether the image arrived; a run that stopped early would
    // otherwise count as a fast one.
    if (!amp->finished())
        throw std::runtime_error("the flasher did not finish the image");
    return seconds(elapsed);
}

// From the call until the outcome shows.
double throughUpdater(const std::vector<std::uint8_t>& image, juce::Component& root,
                      ui::DialogComponentManager& manager, ui::DialogFactory& factory)
{
    ampsim::ScopedAttachment<ampsim::UpdateModeDevice> amp(pacedAmplifier(image));
    ui::FirmwareUpdateDialog updater(manager, factory, [] { return std::string(); });
    const auto start = Clock::now();
    updater.updateFromData(image.data(), image.size(), target);
    // measure() holds the message thread, so timers and posted messages arrive only while this
    // loop dispatches them. Each pass lasts about 5 ms before isFlashing() is asked again, which
    // can add up to about that much to the measured time.
    while (updater.isFlashing())
        juce::MessageManager::getInstance()->runDispatchLoopUntil(5);
    const auto elapsed = Clock::now() - start;
    if (!amp->finished())
        throw std::runtime_error("the updater did not finish the image");
    manager.dismiss();
    root.repaint();
    return seconds(elapsed);
}

int measure(int rounds)
{
    const auto image = imageBytes();
    Sources sources;
    ui::DialogFactory factory(sources);
    ui::DialogComponentManager manager;
    juce::Component root;
    root.setSize(1014, 700);
    root.addChildComponent(manager.getBackdrop());
    // Needs root's size set first: the local bounds are 1014 by 700 here and would be empty before
    // setSize.
    manager.getBackdrop().setBounds(root.getLocalBounds());
    root.addToDesktop(0);
    root.setVisible(true);

    double alone = 0.0;
    double updater = 0.0;
    for (int round = 0; round < rounds; ++round)
    {
        // Both ways run back to back in each round, so a slow drift in the machine's load falls on
        // both sums.
        const double a = flasherAlone(image);
        const double u = throughUpdater(image, root, manager, factory);
        std::printf("round %d: flasher alone %.3f s, through the updater %.3f s, ratio %.4f\n", round + 1, a,
                    u, u / a);
        std::fflush(stdout);
        alone += a;
        updater += u;
    }
    // The last ratio divides the sums, so longer rounds weigh more. With 10 s and 20 s alone
    // against 11 s and 20 s through the updater it is 31 / 30 = 1.0333, not the 1.05 that
    // averaging the round ratios gives.
    std::printf("image %zu bytes (%zu chunks), %d rounds: flasher alone %.3f s, updater %.3f s, ratio %.4f "
                "(target at most 1.02)\n",
                imageSize, (imageSize + HIDFlasher::chunkSize - 1) / HIDFlasher::chunkSize, rounds,
                alone / rounds, updater / rounds, updater / alone);
    return 0;
}

// A global because JUCE's creation function takes no arguments; main sets it before the
// application object exists.
int rounds = 1;

class MeasureApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "firmware-update-measure"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }
    void initialise(const juce::String&) override
    {
        try
        {
            setApplicationReturnValue(measure(rounds));
        }
        catch (const std::exception& error)
        {
            std::fprintf(stderr, "%s\n", error.what());
            setApplicationReturnValue(1);
        }
        // Reached after success and after a caught error alike; without it the process would stay
        // in JUCE's event loop.
        quit();
    }
    void shutdown() override {}
    // JUCE's default would quit here; the empty body leaves ending the program to initialise().
    void systemRequestedQuit() override {}
};

juce::JUCEApplicationBase* createMeasureApplication()
{
    return new MeasureApplication();
}

} // namespace

int main(int argc, char** argv)
{
    // atoi gives 0 for text that is not a number, and the lower bound of 1 keeps measure()'s
    // divisions by rounds defined.
    if (argc > 1)
        rounds = std::max(1, std::atoi(argv[1]));
    juce::JUCEApplicationBase::createInstance = &createMeasureApplication;
    return juce::JUCEApplicationBase::main(argc, const_cast<const char**>(argv));
}
