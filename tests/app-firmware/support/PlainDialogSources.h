#pragma once

#include "application/assets/AssetCatalog.h"
#include "application/ui/dialogs/DialogSources.h"

#include <string>
#include <vector>

namespace kvex::test
{

// What the notices of a firmware update read of the model root: the pictures and the support page.
// No amplifier is connected and no preset shown.
class PlainDialogSources : public sevo::ui::DialogSources
{
public:
    Device currentDevice() override { return {}; }
    std::string focusedNodeId() override { return {}; }
    std::shared_ptr<const sevo::interface::PresetName> presetName() override { return {}; }
    sevo::model::NodeModelChainer activeChainNodes() override { return {}; }
    std::vector<std::shared_ptr<sevo::ui::PresetListItemObject>> ampBankItems() override { return {}; }
    sevo::interface::AmpIndex nextEmptySlot() override { return -1; }
    sevo::interface::AmpIndex selectedSlot() override { return -1; }
    sevo::ui::ObservableProperty<std::vector<sevo::interface::DeviceInfo>>& availableDevices() override
    {
        return devices;
    }
    sevo::ui::AssetCatalog& assetCatalog() override { return assets; }
    // No firmware notice shows an effect's look.
    sevo::ui::DIRIExtensionManager& looks() override;
    std::string supportPageUrl() override { return "https://127.0.0.1/SevoSupport"; }

private:
    sevo::ui::AssetCatalog assets;
    sevo::ui::ObservableProperty<std::vector<sevo::interface::DeviceInfo>> devices{{}};
};

} // namespace kvex::test
