#pragma once

#include "ui/dialogs/ConnectionListItemObject.h"
#include "ui/toolkit/DrawableComponent.h"
#include "ui/toolkit/ListItem.h"
#include "ui/toolkit/ObservableProperty.h"
#include "ui/toolkit/ScopedConnectionList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kvex::sevo::ui
{

// A row of the device chooser: the amplifier's picture and name, a check icon on the selected
// row; the rows form a table with one-pixel grid lines.
class ConnectionListItem : public ListItem
{
public:
    static const juce::Colour selectedTextColour;
    static const juce::Colour normalTextColour;
    static const juce::Colour gridColour;

    ConnectionListItem();
    ~ConnectionListItem() override;

    ObservableProperty<std::shared_ptr<ConnectionListItemObject>> object;

    void setCheckIcon(std::unique_ptr<juce::Drawable> drawable);
    void resized() override;

    juce::Label& getNameLabel() { return nameLabel; }
    DrawableComponent& getCheckIcon() { return checkIcon; }
    juce::ImageComponent& getPicture() { return picture; }

private:
    void rebind(const std::shared_ptr<ConnectionListItemObject>& current);

    juce::Label nameLabel;
    DrawableComponent checkIcon;
    juce::ImageComponent picture;
    ScopedConnectionList objectBindings;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
