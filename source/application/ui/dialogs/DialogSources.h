#pragma once

#include "application/platform/WebPageOpener.h"
#include "application/support/ObservableProperty.h"
#include "application/ui/toolkit/PresetListItemObject.h"

#include "sevo-sdk/interface/ISevoDevice.h"
#include "sevo-sdk/interface/ISevoDeviceDataSource.h"
#include "sevo-sdk/model/AmpIndex.h"
#include "sevo-sdk/model/DeviceInfo.h"
#include "sevo-sdk/model/NodeModelChainer.h"
#include "sevo-sdk/model/PresetName.h"

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{

class AssetCatalog;
class DIRIExtensionManager;
class UrlLauncher;

// What the canned dialogs read from the model root: the connected amplifier, the shown preset,
// the amplifier bank's list, the attached amplifiers and the two catalogs. The model root's
// adapter implements it; tests give their own.
class DialogSources
{
public:
    // The connected amplifier's operations and the facts of its line, both of one device.
    struct Device
    {
        std::shared_ptr<interface::ISevoDevice> operations;
        std::shared_ptr<const interface::ISevoDeviceDataSource> facts;

        explicit operator bool() const { return operations != nullptr && facts != nullptr; }
    };

    virtual ~DialogSources() = default;

    // Empty while no amplifier is connected.
    virtual Device currentDevice() = 0;
    // The node the chain views focus, empty when none.
    virtual std::string focusedNodeId() = 0;
    // The current preset's name; may be null.
    virtual std::shared_ptr<const interface::PresetName> presetName() = 0;
    // A copy of the shown chain's nodes.
    virtual model::NodeModelChainer activeChainNodes() = 0;
    // The item objects of the amplifier bank's preset list, one per slot.
    virtual std::vector<std::shared_ptr<PresetListItemObject>> ampBankItems() = 0;
    virtual interface::AmpIndex nextEmptySlot() = 0;
    virtual interface::AmpIndex selectedSlot() = 0;
    // The amplifiers attached in normal mode, as the connection state follows them.
    virtual ObservableProperty<std::vector<interface::DeviceInfo>>& availableDevices() = 0;
    virtual AssetCatalog& assetCatalog() = 0;
    virtual DIRIExtensionManager& looks() = 0;
    // The maker's support page; empty when the site is not configured.
    virtual std::string supportPageUrl() = 0;
    // Where the help links open pages; null: the process-wide launcher.
    virtual std::shared_ptr<UrlLauncher> urlLauncher() { return {}; }
    // Where a help link that cannot open its page tells the user; empty: nowhere but the log.
    virtual WebPageOpener::Notify webPageNotice() { return {}; }
};

} // namespace kvex::sevo::ui
