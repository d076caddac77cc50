/*
 * Fills a chooser row with the shared picture-row content and then marks whether it is last.
 */
#include "application/ui/dialogs/SwapListViewModel.h"

namespace kvex::sevo::ui
{

SwapListViewModel::SwapListViewModel(AssetCatalog& catalog)
    : PictureListViewModel(catalog)
{
}

void SwapListViewModel::fillRow(int row, bool selected, SwapListItem& item,
                                std::shared_ptr<SwapListItemObject> object, bool)
{
    fillPictureRow(row, selected, item, object);
    // Compared with the current row count: of 8 rows, row 7 is last.
    item.isLastRow.set(row == getNumRows() - 1);
}

} // namespace kvex::sevo::ui
