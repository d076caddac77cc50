#pragma once

#include "ui/dialogs/SwapListItemObject.h"
#include "ui/toolkit/DrawableComponent.h"
#include "ui/toolkit/ListItem.h"
#include "ui/toolkit/ObservableProperty.h"
#include "ui/toolkit/ScopedConnectionList.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kvex::sevo::ui
{

// A row of the chooser: the model's picture, its name, and a check icon on the selected row; a
// separator line under every row except the last of a list that scrolls.
class SwapListItem : public ListItem
{
public:
    static const juce::Colour selectedTextColour;
    static const juce::Colour normalTextColour;

    SwapListItem();
    ~SwapListItem() override;

    ObservableProperty<std::shared_ptr<SwapListItemObject>> object;

    void setCheckIcon(std::unique_ptr<juce::Drawable> drawable);
    void resized() override;

    juce::Label& getNameLabel() { return nameLabel; }
    DrawableComponent& getCheckIcon() { return checkIcon; }
    juce::ImageComponent& getPicture() { return picture; }

private:
    void rebind(const std::shared_ptr<SwapListItemObject>& current);
    void updateSeparator();

    juce::Label nameLabel;
    DrawableComponent checkIcon;
    juce::ImageComponent picture;
    ScopedConnectionList objectBindings;
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
