#pragma once

#include "application/ui/dialogs/DialogSources.h"

#include <utility>

namespace kvex::sevo::ui
{

class App;
class PresetListViewModel;

// What the canned dialogs read, taken from the model root as it stands when a dialog is built.
// Message thread only.
class AppDialogSources : public DialogSources
{
public:
    explicit AppDialogSources(App& app);

    Device currentDevice() override;
    std::string focusedNodeId() override;
    std::shared_ptr<const interface::PresetName> presetName() override;
    model::NodeModelChainer activeChainNodes() override;
    std::vector<std::shared_ptr<PresetListItemObject>> ampBankItems() override;
    interface::AmpIndex nextEmptySlot() override;
    interface::AmpIndex selectedSlot() override;
    ObservableProperty<std::vector<interface::DeviceInfo>>& availableDevices() override;
    AssetCatalog& assetCatalog() override;
    DIRIExtensionManager& looks() override;
    std::string supportPageUrl() override;
    WebPageOpener::Notify webPageNotice() override { return notice; }

    // Where the help links' notices go: the root view's notice dialog.
    void setWebPageNotice(WebPageOpener::Notify newNotice) { notice = std::move(newNotice); }

private:
    PresetListViewModel& ampBank();

    App& app;
    WebPageOpener::Notify notice;
};

} // namespace kvex::sevo::ui
