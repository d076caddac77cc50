/*
 * Stores one preset's data; the catalog is held by reference and must outlive the object.
 */
#include "application/ui/toolkit/PresetListItemObject.h"

namespace kvex::sevo::ui
{

PresetListItemObject::PresetListItemObject(std::string presetName, bool empty, AssetCatalog& assets)
    : name(std::move(presetName))
    , isEmpty(empty)
    , assetCatalog(assets)
{
}

} // namespace kvex::sevo::ui
