#include "model/BackupController.h"

namespace kvex::sevo::ui
{

BackupController::BackupController(DeviceState&, interface::SevoDeviceConnectionManager&, CorvaneConnect&) {}

BackupController::~BackupController() = default;

} // namespace kvex::sevo::ui
