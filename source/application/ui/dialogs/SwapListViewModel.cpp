#include "ui/dialogs/SwapListViewModel.h"

#include "model/AssetCatalog.h"

namespace kvex::sevo::ui
{

SwapListViewModel::SwapListViewModel(AssetCatalog& catalog)
    : assetCatalog(catalog)
{
}

void SwapListViewModel::fillRow(int row, bool selected, SwapListItem& item,
                                std::shared_ptr<SwapListItemObject> object, bool)
{
    if (item.object.value != object)
        item.object.set(object);
    item.setCheckIcon(assetCatalog.drawable("iconselected"));
    item.selected.set(selected);
    item.rowIndex.set(row);
    item.isLastRow.set(row == getNumRows() - 1);
}

} // namespace kvex::sevo::ui
