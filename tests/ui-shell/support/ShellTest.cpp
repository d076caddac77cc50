/*
 * Sets up the simulated surroundings of a shell test and turns queued work into steps a test can
 * wait for. The simulated USB monitor is installed before the connection state is built; the
 * constructor then empties the queue and the recorder. Attaching and detaching change the
 * simulated bus and pump messages until the models have caught up, so the tests must run on the
 * message thread.
 */
#include "support/ShellTest.h"

#include "app-support/SimulatedUsbMonitor.h"
#include "ui-support/GuiTest.h"

#include "amp-sim/SimBus.h"

#include <nlohmann/json.hpp>

#include <chrono>

namespace kvex::test
{

// Returns a value so that it can initialise a member, which places the call before the members
// declared after it.
bool ShellTest::installMonitor()
{
    sevo::ui::DeviceState::setUsbMonitorFactory([] { return std::make_unique<SimulatedUsbMonitor>(); });
    return true;
}

ShellTest::ShellTest()
{
    // Events caused by building the models must reach the recorder before it is cleared, or they
    // would count towards the test.
    drain();
    recorder.settle();
    recorder.clear();
}

ShellTest::~ShellTest()
{
    // Runs before the members are destroyed, so the models still exist when the amplifiers leave.
    ampsim::SimBus::instance().detachAll();
    sevo::ui::DeviceState::setUsbMonitorFactory({});
}

bool ShellTest::pumpUntil(const std::function<bool()>& condition)
{
    // The limit only keeps a broken test from hanging.
    return sevo::test::pumpUntil(condition, std::chrono::seconds(60));
}

void ShellTest::drain()
{
    bool reached = false;
    juce::MessageManager::callAsync([&reached] { reached = true; });
    pumpUntil([&reached] { return reached; });
}

std::vector<std::map<std::string, std::string>> ShellTest::tracked(const std::string& name)
{
    std::vector<std::map<std::string, std::string>> result;
    for (const auto& event : AnalyticsRecorder::instance().tracked(name))
    {
        std::map<std::string, std::string> properties;
        // Strings are taken as they are, because dump would add quotes.
        for (const auto& [key, value] : event.properties.items())
            properties[key] = value.is_string() ? value.get<std::string>() : value.dump();
        result.push_back(std::move(properties));
    }
    return result;
}

std::shared_ptr<ampsim::SimAmplifier> ShellTest::namedAmplifier()
{
    auto amplifier = std::make_shared<ampsim::SimAmplifier>(0x37);
    for (int slot = 0; slot < ampsim::SimAmplifier::presetCount; ++slot)
    {
        auto document = nlohmann::json::parse(ampsim::SimAmplifier::emptyPreset(0x37));
        document["info"]["displayName"] = "SLOT " + std::to_string(slot);
        // Names count from 0 and slots from 1: "SLOT 0" goes into slot 1.
        amplifier->setPreset(slot + 1, document.dump());
    }
    amplifier->setCurrent(1, false);
    return amplifier;
}

void ShellTest::attach(std::shared_ptr<ampsim::SimAmplifier> amplifier)
{
    amp.emplace(std::move(amplifier));
    ASSERT_TRUE(pumpUntil([&] { return state.connected.value && ampList().items.size() == 60; }));
    ASSERT_TRUE(pumpUntil([&] { return !state.synchronising.value && chain.activeIndex.value >= 0; }));
    drain();
}

void ShellTest::detach()
{
    amp.reset();
    ASSERT_TRUE(pumpUntil([&] { return !state.connected.value; }));
    drain();
}

void ShellTest::clickBank(int row)
{
    juce::SparseSet<int> rows;
    // The end is exclusive, so row 1 gives the range 1 to 2 and selects one row.
    rows.addRange({row, row + 1});
    list.setSelection(rows);
}

} // namespace kvex::test
