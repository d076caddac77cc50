#pragma once

#include "amp-sim/ScopedAttachment.h"
#include "amp-sim/SimAmplifier.h"

#include "application/model/PresetBankModel.h"
#include "application/ui/settings/Settings.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace settingstest
{

// Delivers what was posted to the message thread up to now.
bool deliverPosted();

// The simulated amplifier on the bus, the connection manager, the preset list mirror and the
// settings model under test. The test thread is the message thread.
class SettingsRig
{
public:
    static const kvex::sevo::interface::DeviceInfo compact;
    static const kvex::sevo::interface::DeviceInfo stage;

    explicit SettingsRig(std::uint16_t productId = kvex::ampsim::SimAmplifier::kestrinCompact);
    ~SettingsRig();

    // Opens the amplifier and waits until the settings model holds its slots and gain and the
    // preset list has arrived.
    bool connect();
    // Waits until the amplifier has been sent this many more requests than `mark`.
    bool waitForRequests(std::size_t mark, std::size_t more = 1);

    // A report the amplifier sends unasked, as its front panel would.
    void reportUsbGain(float gainDb);
    void reportQASlots(const std::vector<std::uint32_t>& slots);

    const kvex::sevo::interface::DeviceInfo info;
    std::shared_ptr<kvex::ampsim::SimAmplifier> sim;
    kvex::ampsim::ScopedAttachment<kvex::ampsim::SimAmplifier> amp;
    kvex::sevo::interface::SevoDeviceConnectionManager manager;
    kvex::sevo::ui::PresetBankModel bank;
    std::unique_ptr<kvex::sevo::ui::Settings> settings;
};

} // namespace settingstest
