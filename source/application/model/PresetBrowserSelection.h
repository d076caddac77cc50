#pragma once

#include "application/model/PresetBank.h"
#include "application/support/ObservableProperty.h"
#include "sevo-sdk/model/AmpIndex.h"

namespace kvex::sevo::ui
{

// What the preset browser has chosen: the bank shown and the slot a paste starts at. The browser's
// list model holds it; the clipboard follows it without knowing the view.
struct PresetBrowserSelection
{
    // The bank whose presets the preset panel shows.
    ObservableProperty<PresetBank> presetBank{PresetBank::MyAmpPresets};
    // The first selected row of the amplifier's preset list, -1 with nothing selected: the slot a
    // paste starts at.
    ObservableProperty<interface::AmpIndex> ampSelectedSlot{-1};
};

} // namespace kvex::sevo::ui
