// The editor as the end-to-end tests run it: the real application over the simulated amplifier.
// SEVO_SIM_DEVICES lists the amplifiers attached at start (comma separated, each as
// SimHarness::makeAmplifier takes it: "0x37", "55", "0x37:factory"); SEVO_SIM_DUMP names the file the state
// is written to on SIGUSR1 and at exit; SEVO_SIM_CONTROL names the control file the harness reads (see
// SimHarness); update-mode ids give an amplifier in update mode; SEVO_SIM_SEED names the
// starting state (sim-editor/SimSeed.h); SEVO_SIM_FRAME_PACED=1 paces every amplifier attached at
// start at one report per 1 ms frame, as the bus moves them (for measurements).
#include "sim-editor/SimHarness.h"
#include "sim-editor/SimSeed.h"
#include "sim-editor/SimStateDump.h"

#include "app-support/SimulatedUsbMonitor.h"
#include "application/model/DeviceState.h"
#include "application/root/EditorMain.h"
#include "application/root/SevoApplication.h"
#include "ui-support/XLibraries.h"

#include "amp-sim/SimAmplifier.h"
#include "amp-sim/SimBus.h"

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{

std::vector<kvex::ampsim::SimBus::DeviceId>& attachedAtStart()
{
    static std::vector<kvex::ampsim::SimBus::DeviceId> ids;
    return ids;
}

void attachDevicesFromEnvironment()
{
    const char* list = std::getenv("SEVO_SIM_DEVICES");
    if (list == nullptr)
        return;
    const char* paced = std::getenv("SEVO_SIM_FRAME_PACED");
    const bool framePaced = paced != nullptr && std::string(paced) == "1";
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ','))
    {
        if (item.empty())
            continue;
        auto device = kvex::sevo::test::makeSimDevice(item);
        if (framePaced)
            device->setFramePaced(true);
        attachedAtStart().push_back(kvex::ampsim::SimBus::instance().attach(std::move(device)));
    }
}

class SimEditorApplication : public kvex::sevo::ui::SevoApplication
{
public:
    void initialise(const juce::String& commandLine) override
    {
        SevoApplication::initialise(commandLine);
        harness = std::make_unique<kvex::sevo::test::SimHarness>([this] { return getMainWindow(); },
                                                                 attachedAtStart());
    }

    void shutdown() override
    {
        // Last figures first: the harness watches the window the shut-down takes away.
        const auto last = figures();
        harness.reset();
        SevoApplication::shutdown();
        kvex::sevo::test::writeStateDump(nullptr, last);
    }

    // Counted, so a flow can tell that a quit it asked for was taken in (and retried, while the
    // quit waits for something) rather than not yet seen.
    void systemRequestedQuit() override
    {
        ++quitRequests;
        SevoApplication::systemRequestedQuit();
    }

protected:
    void userSignalReceived() override
    {
        const auto write = [this]
        {
            kvex::sevo::test::writeStateDump(getMainWindow(), figures());
        };
        if (harness != nullptr)
            harness->runUncounted(write);
        else
            write();
    }

private:
    nlohmann::json figures() const
    {
        auto described = harness != nullptr ? harness->describe() : nlohmann::json::object();
        described["quitRequests"] = quitRequests;
        return described;
    }

    std::unique_ptr<kvex::sevo::test::SimHarness> harness;
    int quitRequests = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    kvex::sevo::test::keepXLibrariesLoaded();
    // Arrivals and removals come from the simulated bus, not udev.
    kvex::sevo::ui::DeviceState::setUsbMonitorFactory(
        [] { return std::make_unique<kvex::test::SimulatedUsbMonitor>(); });
    attachDevicesFromEnvironment();
    kvex::sevo::test::applySeedFromEnvironment();
    return kvex::sevo::ui::runEditor(
        argc, argv, []() -> juce::JUCEApplicationBase* { return new SimEditorApplication(); });
}
