#pragma once

#include "application/support/ObservableProperty.h"
#include "application/ui/dialogs/PictureListItem.h"
#include "application/ui/dialogs/SwapListItemObject.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace kvex::sevo::ui
{

// A row of the chooser: the model's picture, its name, and a check icon on the selected row; a
// separator line under every row except the last of a list that scrolls.
class SwapListItem : public PictureListItem
{
public:
    SwapListItem();
    ~SwapListItem() override;

    ObservableProperty<std::shared_ptr<SwapListItemObject>> object;

    void resized() override;

private:
    void rebind(const std::shared_ptr<SwapListItemObject>& current);
    void updateSeparator();
};

} // namespace kvex::sevo::ui
