#include "ui/shell/DeviceListViewModel.h"

namespace kvex::sevo::ui
{

DeviceListViewModel::DeviceListViewModel(interface::SevoDeviceConnectionManager&, DeviceState&, SignalChain&,
                                         PresetBankModel&)
{
}

DeviceListViewModel::~DeviceListViewModel() = default;

} // namespace kvex::sevo::ui
