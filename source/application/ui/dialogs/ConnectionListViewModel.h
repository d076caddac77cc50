#pragma once

#include "application/support/ObservableProperty.h"
#include "application/ui/dialogs/ConnectionListItem.h"
#include "application/ui/dialogs/ConnectionListItemObject.h"
#include "application/ui/dialogs/PictureListViewModel.h"

#include "sevo-sdk/model/DeviceInfo.h"

#include <memory>

namespace kvex::sevo::ui
{

// The rows of the device chooser.
class ConnectionListViewModel : public PictureListViewModel<ConnectionListItemObject, ConnectionListItem>
{
public:
    explicit ConnectionListViewModel(AssetCatalog& catalog);

    // Turns true the first time a selected row is filled, and stays true.
    ObservableProperty<bool> hasSelection{false};

    void fillRow(int row, bool selected, ConnectionListItem& item,
                 std::shared_ptr<ConnectionListItemObject> object, bool editable) override;

    // A copy of the selected row's amplifier; empty when no row is selected.
    std::shared_ptr<interface::DeviceInfo> selectedDevice() const;
};

} // namespace kvex::sevo::ui
