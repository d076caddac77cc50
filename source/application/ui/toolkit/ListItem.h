#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/ToggleColour.h"

namespace kvex::sevo::ui
{

// Base of every list row: shows its item object through observable properties; the background
// follows the selection.
class ListItem : public CorvaneComponent
{
public:
    ListItem(juce::Colour selectedTextColour, juce::Colour normalTextColour);

    ObservableProperty<bool> selected{false};
    ToggleColour backgroundColour;
    ToggleColour textColour;
    ObservableProperty<int> rowIndex{-1};
    ObservableProperty<bool> isLastRow{false};

    // The row takes clicks itself only while the model's flag is false; its children take them when
    // `childrenTakeClicks`.
    void attachToModel(ObservableProperty<bool>& rowsPassClicks, bool childrenTakeClicks);

private:
    ScopedConnection modelConnection;
};

} // namespace kvex::sevo::ui
