#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/DraggableListItem.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/PresetListItemObject.h"
#include "sevo-sdk/model/AmpIndex.h"

#include <memory>

namespace kvex::sevo::ui
{

// One row of the preset panel: the slot number and the preset's name; in edit mode also the
// remove icon on the left and the drag handle on the right.
class PresetListItem : public DraggableListItem
{
public:
    PresetListItem();
    ~PresetListItem() override;

    // Set by the list model's row filler; the row's signals reach the object it holds.
    ObservableProperty<std::shared_ptr<PresetListItemObject>> object;

    void setPreset(interface::AmpIndex slot, const juce::String& name);
    void setEditable(bool editable);

    interface::AmpIndex getSlot() const { return slot; }
    bool isEditable() const { return editable; }
    const juce::Label& getNameLabel() const { return nameLabel; }
    const juce::Label& getNumberLabel() const { return numberLabel; }
    DrawableButton& getRemoveButton() { return removeButton; }
    DrawableButton& getDragHandle() { return dragHandle; }

    void resized() override;

private:
    void loadIcons();

    juce::String presetName;
    interface::AmpIndex slot = -1;
    juce::Label nameLabel;
    juce::Label numberLabel;
    bool editable = false;
    DrawableButton removeButton;
    DrawableButton dragHandle;
    // Declared last: its slots use the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
