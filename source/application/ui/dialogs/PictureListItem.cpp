/*
 * Wires the parts that picture rows share: the name's colour follows `textColour`, the check icon
 * follows `selected`, and the picture follows the image property handed to showPicture().
 */
#include "application/ui/dialogs/PictureListItem.h"

#include "application/ui/toolkit/Bindings.h"

namespace kvex::sevo::ui
{

const juce::Colour PictureListItem::selectedTextColour{0xff2ac278};
const juce::Colour PictureListItem::normalTextColour{0xffaaaaaa};

PictureListItem::PictureListItem(const juce::Font& nameFont)
    : ListItem(selectedTextColour, normalTextColour)
{
    nameLabel.setFont(nameFont);
    nameLabel.setJustificationType(juce::Justification::centredLeft);
    nameLabel.setInterceptsMouseClicks(false, false);
    connections += bindLabelTextColour(textColour, nameLabel);
    addAndMakeVisible(nameLabel);

    // Added without being made visible, so a new row has no check mark until `selected` reports
    // true.
    addChildComponent(checkIcon);
    checkIcon.setInterceptsMouseClicks(false, false);
    picture.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(picture);
    // The row and its children let clicks through to whatever lies beneath them.
    setInterceptsMouseClicks(false, false);

    connections += selected.connect([this](const bool& isSelected) { checkIcon.setVisible(isSelected); });
}

PictureListItem::~PictureListItem() = default;

void PictureListItem::setCheckIcon(std::unique_ptr<juce::Drawable> drawable)
{
    checkIcon.setDrawable(std::move(drawable));
}

// Adds a connection without dropping earlier ones, so the caller clears `objectBindings` first, as
// SwapListItem::rebind() does; otherwise the previous object would keep changing this picture.
void PictureListItem::showPicture(ObservableProperty<juce::Image>& source)
{
    picture.setImage(source.value);
    objectBindings += source.connect([this](const juce::Image& image) { picture.setImage(image); });
}

} // namespace kvex::sevo::ui
