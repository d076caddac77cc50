/*
 * Shows a slot number, or a play icon in its place, on a rounded box coloured by four flags. The
 * connections made in the constructor drive it: a new index rewrites the label text, while a flag
 * change only asks for a repaint, and painting then reads the current flag values to choose the
 * colour. Nothing stores the colour, so it can't go stale.
 */
#include "application/ui/toolkit/PresetNumber.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/Fonts.h"

#include <fmt/format.h>

namespace kvex::sevo::ui
{
namespace
{
const juce::Colour greyBox{0xffaaaaaa};
const juce::Colour auditionedBox{0xff2ac278};
const juce::Colour editedBox{0xffd52b1e};
const juce::Colour cleanBox{0xff0054de};
constexpr float cornerSize = 3.0f;
constexpr int playIconSize = 20;
} // namespace

PresetNumber::PresetNumber(const AssetCatalog& catalog)
{
    playIcon.setDrawable(catalog.drawable("iconplay"));
    // Added without being made visible, so the number shows until showPlayIcon swaps the two.
    addChildComponent(playIcon);

    numberLabel.setJustificationType(juce::Justification::centred);
    numberLabel.setFont(headingFont20());
    numberLabel.setColour(juce::Label::textColourId, juce::Colours::white);
    numberLabel.setBorderSize({});
    addAndMakeVisible(numberLabel);

    connections.add(index.connect([this](int value)
                                  { numberLabel.setText(numberText(value), juce::dontSendNotification); }));
    // Every flag changes the box colour, so each one repaints.
    for (auto* flag : {&edited, &auditioning, &greyed, &active})
    {
        connections.add(flag->connect([this](bool) { repaint(); }));
    }
}

PresetNumber::~PresetNumber() = default;

juce::Colour PresetNumber::boxColour(bool isEdited, bool isAuditioning, bool isGreyed, bool isActive)
{
    // The order of the tests is the priority: an edited preset that is also auditioned shows
    // green, and greyed or inactive hides both.
    if (isGreyed || !isActive)
    {
        return greyBox;
    }
    if (isAuditioning)
    {
        return auditionedBox;
    }
    return isEdited ? editedBox : cleanBox;
}

juce::String PresetNumber::numberText(int slotIndex)
{
    if (slotIndex == -1)
    {
        return {};
    }
    // Slot 0 reads "01" and slot 99 reads "100", since the width is only a minimum.
    return fmt::format("{:02}", slotIndex + 1);
}

juce::Colour PresetNumber::getBoxColour() const
{
    return boxColour(edited.value, auditioning.value, greyed.value, active.value);
}

void PresetNumber::showPlayIcon(bool show)
{
    playIcon.setVisible(show);
    numberLabel.setVisible(!show);
}

void PresetNumber::paint(juce::Graphics& g)
{
    // The half-pixel inset lets the one-pixel outline fill the edge pixels; the lower bound keeps
    // the size from going negative before the component has bounds.
    const juce::Rectangle<float> box{0.5f, 0.5f, std::max(0.0f, static_cast<float>(getWidth()) - 1.0f),
                                     std::max(0.0f, static_cast<float>(getHeight()) - 1.0f)};
    g.setColour(getBoxColour());
    g.fillRoundedRectangle(box, cornerSize);
    g.setColour(juce::Colours::black);
    g.drawRoundedRectangle(box, cornerSize, 1.0f);
}

void PresetNumber::resized()
{
    numberLabel.setBounds(getLocalBounds());
    const auto centre =
        juce::Point<float>(static_cast<float>(getWidth()) * 0.5125f, static_cast<float>(getHeight()) * 0.5f);
    // At 37 by 30 the centre (18.96, 15) rounds to (19, 15), which puts the icon at (9, 5).
    playIcon.setBounds(juce::Rectangle<int>(playIconSize, playIconSize).withCentre(centre.roundToInt()));
}

} // namespace kvex::sevo::ui
