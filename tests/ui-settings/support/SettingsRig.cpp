/*
 * Connects the settings model to a simulated amplifier and drives both from the test thread.
 * Opening the device only starts the exchange, so connect() pumps messages until the model and the
 * preset list are filled. Reports sent later also need the test to pump before it looks at the
 * model.
 */
#include "support/SettingsRig.h"

#include "app-support/AnalyticsRecorder.h"
#include "ui-support/GuiTest.h"

#include <chrono>

namespace settingstest
{

using kvex::sevo::interface::DeviceInfo;

const DeviceInfo SettingsRig::compact{7, "Kestrin QZ Compact", 0x37};
const DeviceInfo SettingsRig::stage{8, "Kestrin QZ Stage", 0x36};

bool deliverPosted()
{
    // The callback queues behind what was already posted, so once the flag is true those messages
    // have run.
    bool reached = false;
    juce::MessageManager::callAsync([&reached] { reached = true; });
    return kvex::sevo::test::pumpUntil([&] { return reached; });
}

namespace
{
std::shared_ptr<kvex::ampsim::SimAmplifier> makeAmplifier(std::uint16_t productId)
{
    // Before anything builds the analytics client.
    kvex::test::AnalyticsRecorder::instance().clear();
    return std::make_shared<kvex::ampsim::SimAmplifier>(productId);
}
} // namespace

// The members are built in the order the class declares them: makeAmplifier clears the recorder
// while sim is built, before manager, bank and settings exist.
SettingsRig::SettingsRig(std::uint16_t productId)
    : info(productId == kvex::ampsim::SimAmplifier::kestrinStage ? stage : compact)
    , sim(makeAmplifier(productId))
    , amp(sim)
    , bank(manager)
    , settings(std::make_unique<kvex::sevo::ui::Settings>(manager, bank))
{
}

SettingsRig::~SettingsRig()
{
    settings.reset();
    manager.disconnect();
    // Work the device's workers still posted finds the model gone.
    kvex::sevo::test::pumpPending();
}

bool SettingsRig::connect()
{
    const auto expectedSlots = static_cast<std::size_t>(sim->quickAccessSlots().size());
    manager.connect(info);
    if (!manager.isConnected())
        return false;
    return kvex::sevo::test::pumpUntil(
        [&]
        {
            // The slots and the presets are separate answers, so both are awaited.
            return settings->qaSlotCount.value == expectedSlots &&
                   bank.presets().size() == static_cast<std::size_t>(kvex::ampsim::SimAmplifier::presetCount);
        },
        std::chrono::seconds(30));
}

bool SettingsRig::waitForRequests(std::size_t mark, std::size_t more)
{
    // The target is a total: a mark of 12 with one more waits for message 13.
    return sim->waitForMessages(mark + more, std::chrono::seconds(30));
}

void SettingsRig::reportUsbGain(float gainDb)
{
    CorvaneMessageQZ report;
    report.mutable_usbgainstatus()->set_valuedb(gainDb);
    sim->sendUnsolicited(report);
}

void SettingsRig::reportQASlots(const std::vector<std::uint32_t>& slots)
{
    CorvaneMessageQZ report;
    for (const auto slot : slots)
        report.mutable_qaslotsstatus()->add_slots(slot);
    sim->sendUnsolicited(report);
}

} // namespace settingstest
