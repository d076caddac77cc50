#pragma once

#include "application/support/Signal.h"

#include "sevo-sdk/model/AmpIndex.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <string>
#include <vector>

namespace kvex::sevo::ui
{

class AssetCatalog;

// One preset of a preset list, shared by the rows that show it (the preset panel's rows and the
// slot lists of the dialogs). The rows raise the requests; the list model forwards them.
class PresetListItemObject
{
public:
    PresetListItemObject(std::string presetName, bool empty, AssetCatalog& assets);

    PresetListItemObject(const PresetListItemObject&) = delete;
    PresetListItemObject& operator=(const PresetListItemObject&) = delete;

    std::string name;
    bool isEmpty = false;
    Signal<interface::AmpIndex&> clearRequested;
    // (dragged rows, target row)
    Signal<std::vector<int>, int> moveRequested;
    Signal<int, const juce::MouseEvent&> dragStarted;
    // Where the rows load their icons.
    AssetCatalog& assetCatalog;
};

} // namespace kvex::sevo::ui
