/*
 * Turns the row's public properties into what its child components show. The constructor styles
 * and adds the children, then bindChildren connects a handler to each property and applies the
 * current values of those that govern the children. Layout depends on showInfo and on the title's
 * font, since both move the baselines; painting depends on bottomBorder.
 */
#include "application/ui/settings/SettingsRow.h"

#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"

namespace kvex::sevo::ui
{
namespace
{
void styleLabel(juce::Label& label, const juce::Font& font, juce::uint32 argb)
{
    label.setFont(font);
    label.setColour(juce::Label::textColourId, juce::Colour(argb));
    label.setBorderSize({});
    label.setJustificationType(juce::Justification::centredLeft);
    label.setInterceptsMouseClicks(false, false);
}
} // namespace

SettingsRow::SettingsRow(const std::string& titleText, const std::string& initialInfo)
    : infoText(initialInfo)
{
    background.set(juce::Colour(backgroundArgb));
    borderColour.set(juce::Colour(0xff000000));

    styleLabel(title, bodyFont14(), 0xffffffff);
    title.setText(titleText, juce::dontSendNotification);
    styleLabel(info, bodyFont12(), 0xffaaaaaa);
    icon.setInterceptsMouseClicks(false, false);
    addAndMakeVisible(title);
    addChildComponent(info);
    addAndMakeVisible(icon);
    addChildComponent(button);

    updateBorder();
    bindChildren();
}

SettingsRow::~SettingsRow() = default;

void SettingsRow::bindChildren()
{
    connections += topBorder.connect([this](const bool&) { updateBorder(); });
    connections += bottomBorder.connect(
        [this](const bool&)
        {
            updateBorder();
            // The separator is drawn in paint only without a bottom border, so a change of the
            // border needs a repaint.
            repaint();
        });
    connections += showInfo.connect(
        [this](const bool& shown)
        {
            info.setVisible(shown);
            // The title sits higher when the second line is shown, so the row is laid out again.
            resized();
        });
    connections += bindLabelText(infoText, info);
    connections += showIcon.connect([this](const bool& shown) { icon.setVisible(shown); });
    connections += showButton.connect([this](const bool& shown) { button.setVisible(shown); });
    connections += buttonText.connect([this](const std::string& text) { button.setText(text); });
    info.setVisible(showInfo.value);
    icon.setVisible(showIcon.value);
    button.setVisible(showButton.value);
    button.setText(buttonText.value);
    // Last in the handler: a slot may delete the row.
    button.onClick = [this]
    {
        clicked.emit();
    };
}

void SettingsRow::updateBorder()
{
    // The sides are always one pixel wide: with only the bottom border on, the sizes are top 0,
    // left 1, bottom 1, right 1.
    border.set(juce::BorderSize<int>(topBorder.value ? 1 : 0, 1, bottomBorder.value ? 1 : 0, 1));
}

void SettingsRow::setIcon(std::unique_ptr<juce::Drawable> drawable)
{
    icon.setDrawable(std::shared_ptr<juce::Drawable>(std::move(drawable)));
}

float SettingsRow::extraAscent() const
{
    // Zero for the usual font; a title given a larger one moves the baselines down by a share of
    // this.
    return title.getFont().getAscent() - bodyFont14().getAscent();
}

int SettingsRow::titleBaseline() const
{
    if (showInfo.value)
        return static_cast<int>(26.0f + extraAscent());
    // Centres the title by its ascent: height 44 and ascent 12 give 6 + 22 - 1 = 27.
    return static_cast<int>(title.getFont().getAscent() / 2.0f + static_cast<float>(getHeight() / 2) - 1.0f);
}

int SettingsRow::infoBaseline() const
{
    // The extra ascent is truncated before it is halved, so 5.8 adds 2 pixels.
    return 42 + static_cast<int>(extraAscent()) / 2;
}

void SettingsRow::resized()
{
    CorvaneComponent::resized();
    const int w = getWidth();
    const int h = getHeight();
    positionLabelOnBaseline(title, titleBaseline(), 16, w - 89);
    positionLabelOnBaseline(info, infoBaseline(), 16, w - 89);
    icon.setBounds(w - 46, h / 2 - 12, 24, 24);
    // The button spans w - 89 to w - 12 and so covers the icon's place, w - 46 to w - 22; a row
    // that shows the button should hide the icon.
    button.setBounds(w - 89, h / 2 - 18, 77, 36);
}

void SettingsRow::paint(juce::Graphics& g)
{
    CorvaneComponent::paint(g);
    if (bottomBorder.value)
        return;
    const auto insets = border.value;
    g.setColour(juce::Colour(separatorArgb));
    // Fills the lowest pixel line between the side borders: at width 300 it starts at 1 and is 298
    // wide.
    g.fillRect(insets.getLeft(), getHeight() - 1, getWidth() - insets.getLeft() - insets.getRight(), 1);
}

} // namespace kvex::sevo::ui
