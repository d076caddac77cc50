#pragma once

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

class PresetBankModel;

// The settings view model. For now only what the model root builds; the quick-access slots, USB
// gain, tuner and their signals come with the settings screens.
class Settings
{
public:
    Settings(interface::SevoDeviceConnectionManager& connectionManager, PresetBankModel& presetBankModel);
    ~Settings();

    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;
};

} // namespace kvex::sevo::ui
