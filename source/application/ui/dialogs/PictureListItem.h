#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/DrawableComponent.h"
#include "application/ui/toolkit/ListItem.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kvex::sevo::ui
{

// A chooser row: a picture, a name and a check icon shown on the selected row. The rows that
// derive from it place these and draw their own lines.
class PictureListItem : public ListItem
{
public:
    static const juce::Colour selectedTextColour;
    static const juce::Colour normalTextColour;

    ~PictureListItem() override;

    void setCheckIcon(std::unique_ptr<juce::Drawable> drawable);

    juce::Label& getNameLabel() { return nameLabel; }
    DrawableComponent& getCheckIcon() { return checkIcon; }
    juce::ImageComponent& getPicture() { return picture; }

protected:
    explicit PictureListItem(const juce::Font& nameFont);

    // Shows the object's picture and follows it until `objectBindings` is cleared.
    void showPicture(ObservableProperty<juce::Image>& source);

    juce::Label nameLabel;
    DrawableComponent checkIcon;
    juce::ImageComponent picture;
    // The bindings to the object shown; cleared whenever another object takes its place.
    ScopedConnectionList objectBindings;
    // Declared last: the slots use the members above.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
