#pragma once

#include "application/support/ObservableProperty.h"
#include "application/ui/dialogs/ConnectionListItemObject.h"
#include "application/ui/dialogs/PictureListItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kvex::sevo::ui
{

// A row of the device chooser: the amplifier's picture and name, a check icon on the selected
// row; the rows form a table with one-pixel grid lines.
class ConnectionListItem : public PictureListItem
{
public:
    static const juce::Colour gridColour;

    ConnectionListItem();
    ~ConnectionListItem() override;

    ObservableProperty<std::shared_ptr<ConnectionListItemObject>> object;

    void resized() override;

private:
    void rebind(const std::shared_ptr<ConnectionListItemObject>& current);
};

} // namespace kvex::sevo::ui
