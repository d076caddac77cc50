/*
 * Supplies the chooser's rows and, on request, the amplifier behind the selected one.
 */
#include "application/ui/dialogs/ConnectionListViewModel.h"

namespace kvex::sevo::ui
{

ConnectionListViewModel::ConnectionListViewModel(AssetCatalog& catalog)
    : PictureListViewModel(catalog)
{
}

void ConnectionListViewModel::fillRow(int row, bool selected, ConnectionListItem& item,
                                      std::shared_ptr<ConnectionListItemObject> object, bool)
{
    // Filling rows is what reports a selection; the check on the current value sets the property
    // just once.
    if (selected && !hasSelection.value)
        hasSelection.set(true);
    fillPictureRow(row, selected, item, object);
}

std::shared_ptr<interface::DeviceInfo> ConnectionListViewModel::selectedDevice() const
{
    const int row = getSelectedRow();
    // The selected row may be negative, lie past the end of the items or have no object.
    if (row < 0 || row >= static_cast<int>(items.size()) || !items[static_cast<std::size_t>(row)])
        return {};
    return std::make_shared<interface::DeviceInfo>(items[static_cast<std::size_t>(row)]->device.value);
}

} // namespace kvex::sevo::ui
