#pragma once

#include "application/support/ObservableProperty.h"

#include <memory>
#include <string>

namespace kvex::sevo::ui
{

class AssetCatalog;
class PresetListViewModel;

// The data of one row of the bank list (and of the navigation bar's Settings row): its title and
// icon, the connection lamp with its status text, the toggle, and the bank's preset list model.
class DeviceListItemObject
{
public:
    DeviceListItemObject(AssetCatalog& assets, std::string title, std::string iconName,
                         std::unique_ptr<PresetListViewModel> child, std::string toggleLabel);
    ~DeviceListItemObject();

    DeviceListItemObject(const DeviceListItemObject&) = delete;
    DeviceListItemObject& operator=(const DeviceListItemObject&) = delete;

    ObservableProperty<std::string> title;
    ObservableProperty<std::string> iconName;
    ObservableProperty<bool> connected{false};
    ObservableProperty<std::string> statusText;
    // The row shows the connection lamp and the status text.
    ObservableProperty<bool> hasStatus{false};
    ObservableProperty<std::string> toggleLabel;
    ObservableProperty<bool> toggle{false};
    // The row shows the toggle label and an On/Off toggle.
    ObservableProperty<bool> hasToggle{false};
    // Empty for the Settings row.
    std::unique_ptr<PresetListViewModel> child;
    AssetCatalog& assetCatalog;
};

} // namespace kvex::sevo::ui
