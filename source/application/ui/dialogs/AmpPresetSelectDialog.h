#pragma once

#include "application/support/ScopedConnection.h"
#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/ListView.h"
#include "application/ui/toolkit/PresetListItemObject.h"
#include "application/ui/toolkit/SlotListViewModel.h"

#include "sevo-sdk/model/AmpIndex.h"

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{

class AssetCatalog;

// Chooses the amplifier preset for a footswitch quick-access slot: "Cancel" (100, Escape) or
// "Save" (101), which is enabled only while a preset is selected.
class AmpPresetSelectDialog : public DialogComponent
{
public:
    static constexpr int width = 448;
    static constexpr int height = 703;
    static constexpr int rowHeight = 44;

    AmpPresetSelectDialog(AssetCatalog& catalog, interface::AmpIndex current,
                          std::vector<std::shared_ptr<PresetListItemObject>> presets,
                          const std::string& title);
    ~AmpPresetSelectDialog() override;

    // The 0-based preset slot, -1 when none is selected.
    interface::AmpIndex getSelectedSlot() const;

    juce::Label& getPromptLabel() { return promptLabel; }
    ListView& getList() { return list; }
    SlotListViewModel& getModel() { return model; }

private:
    juce::Label promptLabel;
    SlotListViewModel model;
    ListView list;
    ScopedConnection selectionConnection;
};

} // namespace kvex::sevo::ui
