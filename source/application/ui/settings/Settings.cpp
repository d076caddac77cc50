#include "ui/settings/Settings.h"

namespace kvex::sevo::ui
{

Settings::Settings(interface::SevoDeviceConnectionManager&, PresetBankModel&) {}

Settings::~Settings() = default;

} // namespace kvex::sevo::ui
