#pragma once

#include "application/support/ScopedConnection.h"
#include "application/ui/shell/PresetListViewModel.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"
#include "sevo-sdk/model/SignalChainModel.h"

#include <vector>

namespace kvex::sevo::interface
{
struct PresetListInfo;
}

namespace kvex::sevo::ui
{

class AssetCatalog;
class PresetBankModel;

// The amplifier's presets, one row per slot. Follows the mirrored preset list, selects the slot
// the amplifier reports as current (without loading it) and empties itself on a disconnection.
class AmpPresetListViewModel : public PresetListViewModel
{
public:
    AmpPresetListViewModel(interface::SevoDeviceConnectionManager& connectionManager,
                           PresetBankModel& bankModel, AssetCatalog& assets);
    ~AmpPresetListViewModel() override;

    bool isRowEditable(int row) override;

    void subscribeToDevice();
    // Rebuilds the rows from a full list of the device's slots; any other count changes nothing.
    void setPresets(const std::vector<model::SignalChainModel>& presets);

private:
    void onPresetListInfo(const interface::PresetListInfo& info);
    std::shared_ptr<PresetListItemObject> makeRow(const model::SignalChainModel& preset);

    PresetBankModel& presetBankModel;
    AssetCatalog& assetCatalog;
    std::shared_ptr<AmpPresetListViewModel*> rowToken = std::make_shared<AmpPresetListViewModel*>(this);
    // Made once, for the model's life (not again at every connection).
    ScopedConnection presetsConnection;
    // The current device's model; replaced for each new device.
    model::ObservableListenerGuard modelListener;
    // Declared last: its callbacks replace the guard above.
    model::ObservableListenerGuard connectionListener;
};

} // namespace kvex::sevo::ui
