/*
 * Fills the factory preset list from the connected device and keeps it current. The constructor
 * fills it once, and each device connection posts another rebuild through the base class, which
 * also receives the finished rows and the selection.
 */
#include "application/ui/shell/FactoryPresetListViewModel.h"

#include "application/assets/AssetCatalog.h"
#include "sevo-sdk/interface/SevoDeviceConnectionManager.h"
#include "sevo-sdk/model/FactoryPresetsModel.h"

namespace kvex::sevo::ui
{

FactoryPresetListViewModel::FactoryPresetListViewModel(
    interface::SevoDeviceConnectionManager& connectionManager, AssetCatalog& assets)
    : PresetListViewModel(connectionManager)
    , assetCatalog(assets)
    , connectionListener(connectionManager.connectionObservable(), this)
{
    rebuild();
    connectionManager.connectionObservable().subscribeDeviceConnected(
        this,
        [this](const interface::DeviceInfo&) {
            // The posted callback takes the base class, hence the cast back to reach rebuild.
            post([](PresetListViewModel& model)
                 { static_cast<FactoryPresetListViewModel&>(model).rebuild(); });
        });
}

FactoryPresetListViewModel::~FactoryPresetListViewModel() = default;

void FactoryPresetListViewModel::rebuild()
{
    Items rows;
    // Without a device the rows stay empty, and so does the selection.
    if (const auto device = manager.currentDevice().lock())
    {
        for (const auto& preset : device->factoryPresets().signalChainModels())
            rows.push_back(std::make_shared<PresetListItemObject>(
                preset.presetInfo().presetName().displayName(), preset.isEmptyPreset(), assetCatalog));
    }
    // Ranges are half-open, so {0, 1} selects row 0 only.
    juce::SparseSet<int> first;
    if (!rows.empty())
        first.addRange({0, 1});
    postItems(std::move(rows), std::move(first));
}

} // namespace kvex::sevo::ui
