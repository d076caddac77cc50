#pragma once

#include "application/ui/shell/PresetListViewModel.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"

namespace kvex::sevo::ui
{

class AssetCatalog;

// The factory presets of the current device's family, in catalogue order. Rebuilt each time an
// amplifier becomes usable, which also selects the first row again.
class FactoryPresetListViewModel : public PresetListViewModel
{
public:
    FactoryPresetListViewModel(interface::SevoDeviceConnectionManager& connectionManager,
                               AssetCatalog& assets);
    ~FactoryPresetListViewModel() override;

    void rebuild();

private:
    AssetCatalog& assetCatalog;
    // Declared last: its callback uses the members above.
    model::ObservableListenerGuard connectionListener;
};

} // namespace kvex::sevo::ui
