/*
 * Ties a picture and its caption to one hover colour. The hover flag drives the toggling colour,
 * which reaches the label through a binding and the picture through a colour replacement. The
 * drawable itself carries the current grey, so a change has to replace the opposite colour with
 * the new one.
 */
#include "application/ui/toolkit/EmptyPedal.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"
#include "application/ui/toolkit/Palette.h"

#include <cmath>

namespace kvex::sevo::ui
{
namespace
{
// The caption's height and baseline, in the picture's proportions (71 units high).
constexpr float pictureUnits = 71.0f;
constexpr float captionUnits = 10.0f;
constexpr float baselineUnits = 60.0f;
} // namespace

const juce::Colour EmptyPedal::lightColour{0xffcccccc};
const juce::Colour EmptyPedal::darkColour{0xff353535};

EmptyPedal::EmptyPedal(const AssetCatalog& catalog)
    : captionColour(hovered, lightColour, darkColour)
{
    background.set(Palette::chainBackground);
    image.setDrawable(catalog.drawable("pedal_empty"));
    addAndMakeVisible(image);

    captionLabel.setJustificationType(juce::Justification::centred);
    captionLabel.setFont(headingFont10());
    captionLabel.setBorderSize({});
    addAndMakeVisible(captionLabel);

    connections.add(bindLabelText(caption, captionLabel));
    connections.add(bindLabelTextColour(captionColour, captionLabel));
    connections.add(
        captionColour.connect([this](const juce::Colour& colour) { swapPictureColours(colour); }));
    // Gives the picture its starting colour, so that it matches the caption before the first
    // hover.
    swapPictureColours(captionColour.value);
}

EmptyPedal::~EmptyPedal() = default;

void EmptyPedal::swapPictureColours(juce::Colour colour)
{
    const auto drawable = image.getDrawable();
    if (drawable == nullptr)
    {
        return;
    }
    // Replacing a colour the picture does not contain changes nothing, so a repeated call with the
    // same colour is harmless.
    const juce::Colour from = colour == lightColour ? darkColour : lightColour;
    drawable->replaceColour(from, colour);
    image.setDrawable(drawable); // renders the picture again
}

void EmptyPedal::resized()
{
    CorvaneComponent::resized();
    image.setBounds(getLocalBounds());
    // Caption and baseline scale with the height alone: at 142 pixels the font is 20 high and the
    // baseline lies at 120.
    const float height = static_cast<float>(getHeight());
    captionLabel.setFont(captionLabel.getFont().withHeight(height * captionUnits / pictureUnits));
    positionLabelOnBaseline(
        captionLabel, static_cast<int>(std::lround(height * baselineUnits / pictureUnits)), 0, getWidth());
}

} // namespace kvex::sevo::ui
