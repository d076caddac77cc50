#pragma once

#include "model/AmpIndex.h"
#include "model/PresetBank.h"
#include "ui/toolkit/ObservableProperty.h"

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
}

namespace kvex::sevo::ui
{

class DeviceState;
class PresetBankModel;
class SignalChain;

// The list model of the browser's two banks. For now only what the preset clipboard follows: the
// bank shown and the selection of the amplifier's preset list; the rows, their preset lists and
// the reactions to bank changes come with the browser.
class DeviceListViewModel
{
public:
    DeviceListViewModel(interface::SevoDeviceConnectionManager& connectionManager, DeviceState& deviceState,
                        SignalChain& signalChain, PresetBankModel& presetBankModel);
    ~DeviceListViewModel();

    DeviceListViewModel(const DeviceListViewModel&) = delete;
    DeviceListViewModel& operator=(const DeviceListViewModel&) = delete;

    // The bank whose presets the preset panel shows.
    ObservableProperty<PresetBank> presetBank{PresetBank::MyAmpPresets};
    // The first selected row of the amplifier's preset list, -1 with nothing selected: the slot a
    // paste starts at. The amplifier's list model keeps it.
    ObservableProperty<interface::AmpIndex> ampSelectedSlot{-1};
};

} // namespace kvex::sevo::ui
