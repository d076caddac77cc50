#pragma once

#include "support/FakeDevice.h"

#include "application/assets/AssetCatalog.h"
#include "application/assets/DIRIExtensionManager.h"
#include "application/ui/dialogs/DialogSources.h"

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::test
{

// The model root as the dialog catalogue sees it, with an amplifier that can come and go.
class FakeSources : public ui::DialogSources
{
public:
    FakeSources();

    // Makes a fresh amplifier the connected one.
    FakeDevice& connect();
    void disconnect() { device.reset(); }

    // Slots 0 to count-1 named "PRESET <n>"; the slots in `empty` hold the empty preset.
    void fillBank(int count, const std::vector<int>& empty = {});

    Device currentDevice() override;
    std::string focusedNodeId() override { return focused; }
    std::shared_ptr<const interface::PresetName> presetName() override { return name; }
    model::NodeModelChainer activeChainNodes() override { return chain; }
    std::vector<std::shared_ptr<ui::PresetListItemObject>> ampBankItems() override { return bank; }
    interface::AmpIndex nextEmptySlot() override { return nextEmpty; }
    interface::AmpIndex selectedSlot() override { return selected; }
    ui::ObservableProperty<std::vector<interface::DeviceInfo>>& availableDevices() override
    {
        return devices;
    }
    ui::AssetCatalog& assetCatalog() override { return assets; }
    ui::DIRIExtensionManager& looks() override;
    std::string supportPageUrl() override { return "https://127.0.0.1/SevoSupport"; }

    ui::AssetCatalog assets;
    std::unique_ptr<ui::DIRIExtensionManager> looksCatalog;
    std::shared_ptr<FakeDevice> device;
    std::string focused = "amp";
    std::shared_ptr<const interface::PresetName> name;
    model::NodeModelChainer chain;
    std::vector<std::shared_ptr<ui::PresetListItemObject>> bank;
    interface::AmpIndex nextEmpty = -1;
    interface::AmpIndex selected = -1;
    ui::ObservableProperty<std::vector<interface::DeviceInfo>> devices{{}};
};

// A chain of the given node ids, in order.
model::NodeModelChainer chainOf(const std::vector<std::string>& nodeIds);

} // namespace kvex::sevo::test
