/*
 * Answers the dialogs' questions from the model root. Each call reads the models afresh, so two
 * calls around a change can give different answers, and a dialog that needs a steady value must
 * keep its own. Questions about the amplifier's presets all pass through one private lookup, so
 * they agree on which list is meant.
 */
#include "application/root/AppDialogSources.h"

#include "application/root/App.h"
#include "application/ui/shell/PresetListViewModel.h"

#include "connect-client/connect/ServiceSettings.h"

namespace kvex::sevo::ui
{

AppDialogSources::AppDialogSources(App& model)
    : app(model)
{
}

// With no amplifier connected the result is an empty Device, which callers must be ready for.
DialogSources::Device AppDialogSources::currentDevice()
{
    // The connection manager always holds a device; only a connected one counts here.
    if (!app.deviceState().connected.value)
        return {};
    auto device = app.connectionManager().device();
    return {device, device};
}

std::string AppDialogSources::focusedNodeId()
{
    return app.signalChain().active.value.focusedNodeId;
}

std::shared_ptr<const interface::PresetName> AppDialogSources::presetName()
{
    return app.signalChain().presetName.value;
}

model::NodeModelChainer AppDialogSources::activeChainNodes()
{
    return app.signalChain().active.value.signalChainModel.nodeModelChainer();
}

PresetListViewModel& AppDialogSources::ampBank()
{
    return app.deviceListViewModel().presetListViewModel(0);
}

// The vector is returned by value, so later additions or removals in the bank leave the caller's
// list alone, while the items themselves stay shared.
std::vector<std::shared_ptr<PresetListItemObject>> AppDialogSources::ampBankItems()
{
    return ampBank().items;
}

interface::AmpIndex AppDialogSources::nextEmptySlot()
{
    return ampBank().nextEmptySlot();
}

interface::AmpIndex AppDialogSources::selectedSlot()
{
    return ampBank().selectedSlot();
}

// Handed out by reference so that a caller can follow later changes; it must not be used after the
// model root is gone.
ObservableProperty<std::vector<interface::DeviceInfo>>& AppDialogSources::availableDevices()
{
    return app.deviceState().availableDevices;
}

AssetCatalog& AppDialogSources::assetCatalog()
{
    return app.assetCatalog();
}

DIRIExtensionManager& AppDialogSources::looks()
{
    return app.diriExtensionManager();
}

std::string AppDialogSources::supportPageUrl()
{
    return connect::ServiceSettings::load().webPageUrl(connect::WebPage::support);
}

} // namespace kvex::sevo::ui
