#include "application/ui/dialogs/SwapListItem.h"

#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/Palette.h"

namespace kvex::sevo::ui
{
namespace
{
// From this row on the list scrolls, and the list's outline closes the last row.
constexpr int firstRowWithoutLastLine = 7;
} // namespace

SwapListItem::SwapListItem()
    : PictureListItem(bodyFont(14))
{
    borderColour.set(Palette::border);
    nameLabel.setBorderSize({});

    connections += isLastRow.connect([this](const bool&) { updateSeparator(); });
    // A reused row may move to another place with the same last-row flag.
    connections += rowIndex.connect([this](const int&) { updateSeparator(); });
    connections +=
        object.connect([this](const std::shared_ptr<SwapListItemObject>& current) { rebind(current); });
    updateSeparator();
}

SwapListItem::~SwapListItem() = default;

void SwapListItem::resized()
{
    ListItem::resized();
    const int width = getWidth();
    const int height = getHeight();
    picture.setBounds(15, height / 2 - 22, 44, 44);
    nameLabel.setBounds(72, 21, width - 111, 20);
    checkIcon.setBounds(width - 39, height / 2 - 13, 26, 26);
}

void SwapListItem::rebind(const std::shared_ptr<SwapListItemObject>& current)
{
    objectBindings.clear();
    if (!current)
        return;
    objectBindings += bindLabelText(current->name, nameLabel);
    showPicture(current->picture);
}

void SwapListItem::updateSeparator()
{
    const bool noLine = isLastRow.value && rowIndex.value >= firstRowWithoutLastLine;
    border.set(juce::BorderSize<int>(0, 0, noLine ? 0 : 1, 0));
}

} // namespace kvex::sevo::ui
