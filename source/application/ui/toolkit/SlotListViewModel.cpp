/*
 * Refills row components, writing the object and the slot text only when they differ from what the
 * row holds; a row without an object gets an empty name.
 */
#include "application/ui/toolkit/SlotListViewModel.h"

#include "application/assets/AssetCatalog.h"

namespace kvex::sevo::ui
{

SlotListViewModel::SlotListViewModel(AssetCatalog& assets)
    : assetCatalog(assets)
{
}

void SlotListViewModel::fillRow(int row, bool selected, SlotListItem& item,
                                std::shared_ptr<PresetListItemObject> object, bool)
{
    if (item.object.value != object)
        item.object.set(object);
    const juce::String name = object ? juce::String(object->name) : juce::String();
    // A new row component has slot -1, so even row 0 with an empty name gets its number.
    if (item.getSlot() != row || item.getName() != name)
        item.setSlot(row, name);
    item.selected.set(selected);
    // The icon is the same for every row: fetched once per row component.
    if (!item.hasCheckIcon())
        item.setCheckIcon(assetCatalog.drawable("iconselected"));
    item.rowIndex.set(row);
}

} // namespace kvex::sevo::ui
