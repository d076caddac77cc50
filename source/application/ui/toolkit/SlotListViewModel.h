#pragma once

#include "application/ui/toolkit/ListViewModel.h"
#include "application/ui/toolkit/PresetListItemObject.h"
#include "application/ui/toolkit/SlotListItem.h"

namespace kvex::sevo::ui
{

class AssetCatalog;

// The list in which a dialog lets the user pick a preset slot. The owner assigns `items` (the
// amplifier's presets, one per slot), clears `selection`, emits `modelChanged`, sets the model on
// its list view and selects the initial slot with `select(slot, false)`.
class SlotListViewModel : public ListViewModel<PresetListItemObject, SlotListItem>
{
public:
    explicit SlotListViewModel(AssetCatalog& assets);

    void fillRow(int row, bool selected, SlotListItem& item, std::shared_ptr<PresetListItemObject> object,
                 bool editable) override;

private:
    AssetCatalog& assetCatalog;
};

} // namespace kvex::sevo::ui
