#pragma once

#include "application/ui/dialogs/PictureListItem.h"
#include "application/ui/toolkit/ListViewModel.h"

#include "application/assets/AssetCatalog.h"

#include <memory>
#include <type_traits>

namespace kvex::sevo::ui
{

// The rows of a chooser whose rows are PictureListItems with an `object` property.
template <typename ItemObject, typename Item>
class PictureListViewModel : public ListViewModel<ItemObject, Item>
{
    static_assert(std::is_base_of_v<PictureListItem, Item>, "chooser rows are PictureListItems");

protected:
    explicit PictureListViewModel(AssetCatalog& catalog)
        : assetCatalog(catalog)
    {
    }

    // What every chooser row shows: its object, the check icon, the selection and its place.
    void fillPictureRow(int row, bool selected, Item& item, const std::shared_ptr<ItemObject>& object)
    {
        if (item.object.value != object)
            item.object.set(object);
        item.setCheckIcon(assetCatalog.drawable("iconselected"));
        item.selected.set(selected);
        item.rowIndex.set(row);
    }

private:
    AssetCatalog& assetCatalog;
};

} // namespace kvex::sevo::ui
