/*
 * Stacks three lines of text and a link row in a column layout that becomes the component's
 * content. A click on the link goes out through the settings model's licensingRequested signal;
 * the click handler keeps a reference to that model, which must therefore outlive the footer.
 */
#include "application/ui/settings/SettingsFooter.h"

#include "application/support/AppInfo.h"
#include "application/ui/settings/Settings.h"
#include "application/ui/toolkit/Fonts.h"

#include <cmath>

namespace kvex::sevo::ui
{
namespace
{
constexpr juce::uint32 textArgb = 0xff999999;
}

SettingsFooter::SettingsFooter(Settings& settings)
{
    // One text for each label, in the same order, as the loop below uses one index for both.
    const std::array<std::string, 3> texts{
        AppInfo::applicationName() + "\xc2\xae version " + AppInfo::buildString(),
        "Copyright \xc2\xa9 " + AppInfo::copyrightYear() + " " + AppInfo::companyName(),
        "All rights reserved.",
    };
    column.direction.set(juce::FlexBox::Direction::column);
    for (std::size_t i = 0; i < labels.size(); ++i)
    {
        auto& label = labels[i];
        label.setFont(bodyFont11());
        label.setColour(juce::Label::textColourId, juce::Colour(textArgb));
        label.setBorderSize({});
        label.setJustificationType(juce::Justification::centredLeft);
        // The signs above are written as UTF-8 bytes, so the text must be decoded as UTF-8 rather
        // than passed as plain characters.
        label.setText(juce::String::fromUTF8(texts[i].c_str()), juce::dontSendNotification);
        column.add(label, lineHeight);
    }

    const auto linkFont = bodyFont11Underlined();
    licensing.setFont(linkFont);
    licensing.setText("Licensing");
    licensing.setColour(juce::DrawableButton::textColourId, juce::Colour(textArgb));
    licensing.onClick = [&settings]
    {
        settings.licensingRequested.emit();
    };
    // Rounded up so that a fractional text width does not cut the last letter; the stretch after
    // it fills the rest of the row.
    linkRow.add(licensing, juce::roundToInt(std::ceil(linkFont.getStringWidthFloat("Licensing"))));
    linkRow.addSpace(LinearLayout::stretch);
    column.add(linkRow, lineHeight);
    column.trailingStretch.set(true);
    setContent(&column);
}

SettingsFooter::~SettingsFooter() = default;

} // namespace kvex::sevo::ui
