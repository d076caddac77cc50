#pragma once

#include "application/model/PresetBank.h"
#include "application/model/PresetBrowserSelection.h"
#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Timestamp.h"
#include "application/ui/shell/DeviceListItem.h"
#include "application/ui/shell/DeviceListItemObject.h"
#include "application/ui/shell/PresetListViewModel.h"
#include "application/ui/toolkit/ListViewModel.h"
#include "sevo-sdk/model/AmpIndex.h"
#include "sevo-sdk/model/ObservableListenerGuard.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace kvex::sevo::interface
{
class SevoDeviceConnectionManager;
struct PresetListInfo;
} // namespace kvex::sevo::interface

namespace kvex::sevo::ui
{

class AssetCatalog;
class DeviceState;
class PresetBankModel;
class SignalChain;

// The list model of the browser's two banks, "My Amp Presets" and "Factory Presets": owns each
// bank's preset list model, keeps the bank shown, loads or auditions when the user changes it, and
// returns to the amplifier's bank when an amplifier connects or reports a loaded preset.
class DeviceListViewModel : public ListViewModel<DeviceListItemObject, DeviceListItem>,
                            public PresetBrowserSelection
{
public:
    DeviceListViewModel(interface::SevoDeviceConnectionManager& connectionManager, DeviceState& deviceState,
                        SignalChain& signalChain, PresetBankModel& presetBankModel, AssetCatalog& assets);
    ~DeviceListViewModel() override;

    // 0 the amplifier's list, 1 the factory list; throws std::out_of_range for any other row.
    PresetListViewModel& presetListViewModel(int row) const;
    PresetListViewModel& currentPresetListViewModel() const;

    void fillRow(int row, bool selected, DeviceListItem& item, std::shared_ptr<DeviceListItemObject> object,
                 bool editable) override;
    bool rowChildrenTakeClicks() override { return true; }

protected:
    void selectionSetByList(const juce::SparseSet<int>& rows) override;

private:
    void buildRows(PresetBankModel& presetBankModel);
    void onBankChanged(PresetBank bank);
    void onPresetListInfo(const interface::PresetListInfo& info);
    void subscribeToDevice();
    void updateStatusText();
    void post(std::function<void(DeviceListViewModel&)> call);

    AssetCatalog& assetCatalog;
    interface::SevoDeviceConnectionManager& manager;
    DeviceState& deviceState;
    SignalChain& signalChain;
    bool userBankChange = false;
    int lastBank = 0;
    std::shared_ptr<DeviceListViewModel*> alive = std::make_shared<DeviceListViewModel*>(this);
    // Declared after everything they use.
    ScopedConnectionList connections;
    model::ObservableListenerGuard modelListener;
    model::ObservableListenerGuard connectionListener;
};

} // namespace kvex::sevo::ui
