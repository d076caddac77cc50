/*
 * Derives a row's colours from its selected flag and lets the model's flag decide whether the row
 * takes clicks. Until attachToModel is called, neither the row nor its children receive the mouse.
 */
#include "application/ui/toolkit/ListItem.h"

#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{

ListItem::ListItem(juce::Colour selectedTextColour, juce::Colour normalTextColour)
    : backgroundColour(selected, Palette::selectionBackground, Palette::rowBackground)
    , textColour(selected, selectedTextColour, normalTextColour)
{
    // Both ends are members of this row: the binding ends with it.
    bindProperty<juce::Colour>(backgroundColour, background);
    setInterceptsMouseClicks(false, false);
}

void ListItem::attachToModel(ObservableProperty<bool>& rowsPassClicks, bool childrenTakeClicks)
{
    modelConnection = rowsPassClicks.connect([this, childrenTakeClicks](const bool& pass)
                                             { setInterceptsMouseClicks(!pass, childrenTakeClicks); });
    // Applies the flag's present value, so the row is right before the first change arrives.
    setInterceptsMouseClicks(!rowsPassClicks.value, childrenTakeClicks);
}

} // namespace kvex::sevo::ui
