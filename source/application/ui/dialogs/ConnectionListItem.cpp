/*
 * Lays out one row of the device chooser and fills it from the object set on it. The constructor
 * connects two properties to the row: rowIndex decides which grid lines it draws, and object goes
 * to rebind, which shows the name and hands the picture on. A row can therefore be reused for
 * another amplifier by setting both again.
 */
#include "application/ui/dialogs/ConnectionListItem.h"

#include "application/ui/toolkit/Fonts.h"

namespace kvex::sevo::ui
{
namespace
{
constexpr int checkIconSize = 26;
} // namespace

const juce::Colour ConnectionListItem::gridColour{0xff494949};

ConnectionListItem::ConnectionListItem()
    : PictureListItem(bodyFont16())
{
    borderColour.set(gridColour);

    // The line above a row is the bottom line of the row before, except for the first.
    connections += rowIndex.connect([this](const int& row)
                                    { border.set(juce::BorderSize<int>(row == 0 ? 1 : 0, 1, 1, 1)); });
    connections +=
        object.connect([this](const std::shared_ptr<ConnectionListItemObject>& current) { rebind(current); });
}

ConnectionListItem::~ConnectionListItem() = default;

void ConnectionListItem::resized()
{
    ListItem::resized();
    const int width = getWidth();
    const int height = getHeight();
    picture.setBounds(15, height / 2 - 22, 44, 44);
    nameLabel.setBounds(73, 0, width - 70, height);
    // The check icon keeps the same gap on the right as above: at a height of 62 the margin is 18,
    // so the icon starts 44 pixels from the right edge.
    const int margin = (height - checkIconSize) / 2;
    checkIcon.setBounds(width - margin - checkIconSize, margin, checkIconSize, checkIconSize);
}

void ConnectionListItem::rebind(const std::shared_ptr<ConnectionListItemObject>& current)
{
    // Cleared before the null check, so that a row given no object also lets go of the previous
    // one's bindings.
    objectBindings.clear();
    if (!current)
        return;
    const auto& name = current->device.value.displayName;
    nameLabel.setText(juce::String::fromUTF8(name.c_str(), static_cast<int>(name.size())),
                      juce::dontSendNotification);
    showPicture(current->picture);
}

} // namespace kvex::sevo::ui
