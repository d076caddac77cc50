#pragma once

#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/DialogComponent.h"
#include "application/ui/toolkit/ListView.h"
#include "application/ui/toolkit/PresetListItemObject.h"
#include "application/ui/toolkit/PresetNameField.h"
#include "application/ui/toolkit/SlotListViewModel.h"

#include "sevo-sdk/model/AmpIndex.h"
#include "sevo-sdk/model/PresetName.h"

#include <memory>
#include <string>
#include <vector>

namespace kvex::sevo::ui
{

class AssetCatalog;

// Picks a name and a target slot of the amplifier ("SAVE AS", "DUPLICATE TO", "NEW PRESET"):
// "Cancel" (100, Escape) or "Next" (101). "Next" is enabled only while the name holds text and a
// slot is selected, so the flows behind it never write to no slot.
class SaveAsDialogComponent : public DialogComponent, private juce::TextEditor::Listener
{
public:
    static constexpr int width = 448;
    static constexpr int height = 703;
    static constexpr int rowHeight = 44;

    SaveAsDialogComponent(std::shared_ptr<const interface::PresetName> name, AssetCatalog& assets,
                          interface::AmpIndex index, std::vector<std::shared_ptr<PresetListItemObject>> items,
                          const std::string& title);
    ~SaveAsDialogComponent() override;

    std::string getName() const { return nameField.getName(); }
    // -1 when no row is selected.
    interface::AmpIndex getSelectedSlot() const;
    // False when no row is selected.
    bool isSelectedSlotEmpty() const;

    PresetNameField& getNameField() { return nameField; }
    ListView& getList() { return list; }
    SlotListViewModel& getModel() { return model; }
    juce::Label& getCaptionLabel() { return captionLabel; }

protected:
    void refreshConfirmButton() override;

private:
    // Either line's edits; the field's own flag misses the edits before its first change.
    void textEditorTextChanged(juce::TextEditor& editor) override;
    bool nameHasText();
    void setItems(std::vector<std::shared_ptr<PresetListItemObject>> items);
    void updateConfirm();

    juce::Label captionLabel;
    SlotListViewModel model;
    ListView list;
    PresetNameField nameField;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
