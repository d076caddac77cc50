#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/dialogs/ConnectionListViewModel.h"
#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/DrawableComponent.h"
#include "application/ui/toolkit/ListView.h"

#include "sevo-sdk/model/DeviceInfo.h"

#include <memory>
#include <vector>

namespace kvex::sevo::ui
{

class AssetCatalog;

// Chooses which of several attached amplifiers to connect: "Cancel" (100, Escape) or "Connect"
// (101, Return), enabled once the user has selected an amplifier. Follows the list of attached
// amplifiers while it exists and reports every list it shows; connects nothing itself.
class ConnectionDialogComponent : public DialogComponent
{
public:
    using DeviceList = std::vector<interface::DeviceInfo>;

    static constexpr int width = 408;
    static constexpr int height = 667;
    static constexpr int rowHeight = 62;
    static const juce::Colour backgroundColour;

    // `availableDevices`: the connection state's list of amplifiers attached in normal mode.
    ConnectionDialogComponent(ObservableProperty<DeviceList>& availableDevices, AssetCatalog& catalog);
    ~ConnectionDialogComponent() override;

    // Empty when no row is selected.
    std::shared_ptr<interface::DeviceInfo> getSelectedDevice() const { return model.selectedDevice(); }

    // "|" followed by each display name and "|".
    static std::string deviceListText(const DeviceList& devices);

    DrawableComponent& getIconComponent() { return icon; }
    juce::Label& getTitleLabelComponent() { return titleLabel; }
    juce::Label& getSubtitleLabel() { return subtitleLabel; }
    ListView& getList() { return list; }
    ConnectionListViewModel& getModel() { return model; }

    void parentHierarchyChanged() override;

private:
    void fill(const DeviceList& devices);
    // The backdrop keeps an ended dialog until the next one: from the end of its modal state on,
    // it follows no list and reports nothing.
    void unbindWhenModalEnds();

    AssetCatalog& assets;
    DrawableComponent icon;
    juce::Label titleLabel;
    juce::Label subtitleLabel;
    ConnectionListViewModel model;
    ListView list;
    bool watchingModalState = false;
    // Last: the device list and the model call into the members above.
    ScopedConnectionList bindings;
};

} // namespace kvex::sevo::ui
