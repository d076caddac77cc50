// The editor as the end-to-end tests run it: the real application over the simulated amplifier.
// SEVO_SIM_DEVICES lists the amplifiers attached at start (product ids, comma separated, "0x37" or
// "55"); SEVO_SIM_DUMP names the file the state is written to on SIGUSR1 and at exit.
#include "sim-editor/SimStateDump.h"

#include "app-support/SimulatedUsbMonitor.h"
#include "model/DeviceState.h"
#include "ui-support/XLibraries.h"
#include "ui/shell/EditorMain.h"
#include "ui/shell/SevoApplication.h"

#include "amp-sim/SimAmplifier.h"
#include "amp-sim/SimBus.h"

#include <cstdlib>
#include <sstream>
#include <string>

namespace
{

void attachDevicesFromEnvironment()
{
    const char* list = std::getenv("SEVO_SIM_DEVICES");
    if (list == nullptr)
        return;
    std::stringstream stream(list);
    std::string item;
    while (std::getline(stream, item, ','))
    {
        if (item.empty())
            continue;
        const auto productId = static_cast<std::uint16_t>(std::stoul(item, nullptr, 0));
        kvex::ampsim::SimBus::instance().attach(std::make_shared<kvex::ampsim::SimAmplifier>(productId));
    }
}

class SimEditorApplication : public kvex::sevo::ui::SevoApplication
{
public:
    void shutdown() override
    {
        SevoApplication::shutdown();
        kvex::sevo::test::writeStateDump(nullptr);
    }

protected:
    void userSignalReceived() override { kvex::sevo::test::writeStateDump(getMainWindow()); }
};

} // namespace

int main(int argc, char* argv[])
{
    kvex::sevo::test::keepXLibrariesLoaded();
    // Arrivals and removals come from the simulated bus, not udev.
    kvex::sevo::ui::DeviceState::setUsbMonitorFactory(
        [] { return std::make_unique<kvex::test::SimulatedUsbMonitor>(); });
    attachDevicesFromEnvironment();
    return kvex::sevo::ui::runEditor(
        argc, argv, []() -> juce::JUCEApplicationBase* { return new SimEditorApplication(); });
}
