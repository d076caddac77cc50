#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/DrawableComponent.h"
#include "application/ui/toolkit/ListItem.h"
#include "application/ui/toolkit/PresetListItemObject.h"

#include <memory>

namespace kvex::sevo::ui
{

// A row of the slot list: the two-digit slot number, the preset name and, on the selected row
// only, a check icon; green text on the selected row.
class SlotListItem : public ListItem
{
public:
    static const juce::Colour selectedTextColour;

    SlotListItem();

    ObservableProperty<std::shared_ptr<PresetListItemObject>> object;

    void setSlot(int slotIndex, juce::String presetName);
    void setCheckIcon(std::unique_ptr<juce::Drawable> drawable);
    bool hasCheckIcon() const { return checkIcon.getDrawable() != nullptr; }

    int getSlot() const { return slot; }
    const juce::String& getName() const { return name; }
    juce::Label& getNameLabel() { return nameLabel; }
    juce::Label& getNumberLabel() { return numberLabel; }
    DrawableComponent& getCheckIcon() { return checkIcon; }

    void resized() override;

private:
    juce::String name;
    int slot = -1;
    juce::Label nameLabel;
    juce::Label numberLabel;
    DrawableComponent checkIcon;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
