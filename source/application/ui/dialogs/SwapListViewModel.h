#pragma once

#include "ui/dialogs/SwapListItem.h"
#include "ui/dialogs/SwapListItemObject.h"
#include "ui/toolkit/ListViewModel.h"

namespace kvex::sevo::ui
{

class AssetCatalog;

// The rows of the amplifier and effect chooser.
class SwapListViewModel : public ListViewModel<SwapListItemObject, SwapListItem>
{
public:
    explicit SwapListViewModel(AssetCatalog& catalog);

    void fillRow(int row, bool selected, SwapListItem& item, std::shared_ptr<SwapListItemObject> object,
                 bool editable) override;

private:
    AssetCatalog& assetCatalog;
};

} // namespace kvex::sevo::ui
