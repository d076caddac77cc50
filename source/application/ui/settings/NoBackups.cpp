/*
 * Lays out a fixed column with a cloud picture, a heading and two lines of text. Everything is set
 * up once in the constructor, and no state changes afterwards.
 */
#include "application/ui/settings/NoBackups.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/Fonts.h"

namespace kvex::sevo::ui
{
namespace
{
void styleCentred(juce::Label& label, const juce::Font& font, const char* text)
{
    label.setFont(font);
    label.setJustificationType(juce::Justification::centred);
    label.setBorderSize({});
    label.setInterceptsMouseClicks(false, false);
    label.setText(text, juce::dontSendNotification);
}
} // namespace

NoBackups::NoBackups(const AssetCatalog& assets)
{
    background.set(juce::Colour(0xff2b2f30));
    // The side borders share the background's colour, so they do not show as lines.
    border.set(juce::BorderSize<int>(0, 168, 0, 168));
    borderColour.set(juce::Colour(0xff2b2f30));

    juce::Image picture;
    // When the catalog has no such picture, the component stays blank but keeps its height of 60,
    // so the text below does not move.
    if (assets.image("backup_icon_cloud", picture))
        cloud.setImage(picture, juce::RectanglePlacement::centred);
    cloud.setInterceptsMouseClicks(false, false);
    styleCentred(heading, headingFont28(), "Backup and Restore");
    heading.setColour(juce::Label::textColourId, juce::Colours::white);
    // One sentence is split by hand over two labels; rewording it means choosing the break again.
    styleCentred(firstLine, bodyFont16(), "My Amp Presets and Footswitch settings");
    styleCentred(secondLine, bodyFont16(), "only. Global Settings will not be stored.");

    column.direction.set(juce::FlexBox::Direction::column);
    column.trailingStretch.set(true);
    column.addSpace(118);
    column.add(cloud, 60);
    column.addSpace(12);
    column.add(heading, 32);
    column.addSpace(24);
    column.add(firstLine, 22);
    column.add(secondLine, 22);
    setContent(&column);
}

} // namespace kvex::sevo::ui
