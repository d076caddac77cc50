#include "model/RestoreController.h"

namespace kvex::sevo::ui
{

RestoreController::RestoreController(DeviceState&, interface::SevoDeviceConnectionManager&, CorvaneConnect&)
{
}

RestoreController::~RestoreController() = default;

} // namespace kvex::sevo::ui
