/*
 * Binds the generic picture-row model to the swap chooser's object and row types; the list hands
 * each row to fillRow(), which also supplies the last-row flag its separator depends on.
 */
#pragma once

#include "application/ui/dialogs/PictureListViewModel.h"
#include "application/ui/dialogs/SwapListItem.h"
#include "application/ui/dialogs/SwapListItemObject.h"

namespace kvex::sevo::ui
{

// The rows of the amplifier and effect chooser.
class SwapListViewModel : public PictureListViewModel<SwapListItemObject, SwapListItem>
{
public:
    explicit SwapListViewModel(AssetCatalog& catalog);

    void fillRow(int row, bool selected, SwapListItem& item, std::shared_ptr<SwapListItemObject> object,
                 bool editable) override;
};

} // namespace kvex::sevo::ui
