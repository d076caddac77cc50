/*
 * Ties each test to the JUCE message thread, the simulated USB bus and the usage recorder. Setup
 * swaps in the simulated monitor and marks earlier reports as seen; teardown detaches the
 * simulated devices first and then empties the factory. The waiting helpers run the message loop,
 * while the usage helpers read through the shared recorder.
 */
#include "support/MessageThreadTest.h"

#include "app-support/SimulatedUsbMonitor.h"
#include "application/model/DeviceState.h"

#include "amp-sim/SimBus.h"
#include "ui-support/GuiTest.h"

#include <chrono>

namespace kvex::test
{

MessageThreadTest::MessageThreadTest()
{
    sevo::ui::DeviceState::setUsbMonitorFactory([] { return std::make_unique<SimulatedUsbMonitor>(); });
    recorder.clear();
}

MessageThreadTest::~MessageThreadTest()
{
    ampsim::SimBus::instance().detachAll();
    sevo::ui::DeviceState::setUsbMonitorFactory({});
}

bool MessageThreadTest::pumpUntil(const std::function<bool()>& condition)
{
    // The limit only keeps a broken test from hanging (a sync under ThreadSanitizer is slow).
    return sevo::test::pumpUntil(condition, std::chrono::seconds(60));
}

// Relies on messages being served in posting order: once this marker has run, whatever was posted
// before it has run too.
void MessageThreadTest::drain()
{
    bool reached = false;
    juce::MessageManager::callAsync([&reached] { reached = true; });
    pumpUntil([&reached] { return reached; });
}

} // namespace kvex::test

namespace kvex::test
{

void MessageThreadTest::awaitTracked(const std::string& name, std::size_t count)
{
    EXPECT_TRUE(analytics().waitForCount(name, count)) << name;
    analytics().settle();
}

std::vector<std::map<std::string, std::string>> MessageThreadTest::tracked(const std::string& name)
{
    std::vector<std::map<std::string, std::string>> result;
    for (const auto& event : analytics().tracked(name))
    {
        std::map<std::string, std::string> properties;
        // Strings keep their bare text, without JSON quotes; other values become JSON text, so
        // true gives "true" and 3 gives "3".
        for (const auto& [key, value] : event.properties.items())
            properties[key] = value.is_string() ? value.get<std::string>() : value.dump();
        result.push_back(std::move(properties));
    }
    return result;
}

} // namespace kvex::test
