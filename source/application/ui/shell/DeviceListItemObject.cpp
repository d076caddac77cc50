/*
 * Holds the observable data of one bank row and owns that bank's preset list model.
 */
#include "application/ui/shell/DeviceListItemObject.h"

#include "application/ui/shell/PresetListViewModel.h"

namespace kvex::sevo::ui
{

DeviceListItemObject::DeviceListItemObject(AssetCatalog& assets, std::string titleText, std::string icon,
                                           std::unique_ptr<PresetListViewModel> childModel,
                                           std::string toggleText)
    : title(std::move(titleText))
    , iconName(std::move(icon))
    , toggleLabel(std::move(toggleText))
    , child(std::move(childModel))
    , assetCatalog(assets)
{
}

// Defined here because destroying the unique_ptr child needs the complete PresetListViewModel,
// which the header only forward-declares.
DeviceListItemObject::~DeviceListItemObject() = default;

} // namespace kvex::sevo::ui
