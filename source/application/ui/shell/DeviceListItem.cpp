/*
 * Draws one bank row from a DeviceListItemObject and sends toggle clicks back to it. Setting the
 * object property triggers rebuild, which drops the bindings to the former object, binds the new
 * one and shows either the lamp or the toggle parts. The status label serves both kinds of row, so
 * its text, help and position depend on which is shown. Changes of status or toggle text end in
 * resized, because the parts are laid out by the width of their text.
 */
#include "application/ui/shell/DeviceListItem.h"

#include "application/assets/AssetCatalog.h"
#include "application/ui/toolkit/Bindings.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/InfoText.h"
#include "application/ui/toolkit/LabelPlacement.h"
#include "application/ui/toolkit/Palette.h"

#include <cmath>

namespace kvex::sevo::ui
{
namespace
{

constexpr float unselectedIconAlpha = 0.63f;
const juce::String autoAuditionTitle = "Auto-Audition";
const juce::String autoAuditionMessage =
    "When enabled, Sevo will automatically audition any selected Factory Preset on the currently connected "
    "amplifier.";

// Rounded up so that the last glyph is not cut off: a text 40.2 pixels wide gets 41.
int textWidth(const juce::Label& label)
{
    return static_cast<int>(std::ceil(label.getFont().getStringWidthFloat(label.getText())));
}

} // namespace

DeviceListItem::DeviceListItem()
    : ListItem(Palette::rowSelectedText, Palette::rowText)
{
    titleLabel.setFont(bodyFont14());
    titleLabel.setJustificationType(juce::Justification::left);
    // With the border removed, the text starts at the label's own edge, and the measured text
    // width is enough for the label.
    titleLabel.setBorderSize({});
    statusLabel.setFont(bodyFont11Spaced());
    statusLabel.setJustificationType(juce::Justification::topLeft);
    statusLabel.setBorderSize({});
    for (auto* label : {&titleLabel, &statusLabel})
    {
        // Clicks pass through the label to the row beneath, which can then be selected.
        label->setInterceptsMouseClicks(false, false);
        label->setColour(juce::Label::textColourId, textColour.value);
        addAndMakeVisible(*label);
    }
    icon.setInterceptsMouseClicks(false, false);
    icon.setAlpha(unselectedIconAlpha);
    addAndMakeVisible(icon);
    lamp.setInterceptsMouseClicks(false, false);
    // Added hidden; rebuild decides whether the row shows it.
    addChildComponent(lamp);

    toggle.setFont(bodyFont11Underlined());
    toggle.setDrawsBackground(false);
    toggle.setColour(juce::DrawableButton::textColourId, Palette::rowSelectedText);
    toggle.setText("Off");
    setInfoText(toggle, autoAuditionTitle, autoAuditionMessage);
    // A click changes only the row object. The On/Off text follows through the binding to
    // toggleState, so it shows the stored value and not the click itself.
    toggle.onClick = [this]
    {
        if (auto row = object.value)
            row->toggle.set(!row->toggle.value);
    };
    addChildComponent(toggle);

    connections += textColour.connect(
        [this](const juce::Colour& colour)
        {
            titleLabel.setColour(juce::Label::textColourId, colour);
            statusLabel.setColour(juce::Label::textColourId, colour);
        });
    connections += selected.connect([this](const bool& isSelected)
                                    { icon.setAlpha(isSelected ? 1.0f : unselectedIconAlpha); });
    connections += toggleState.connect(
        [this](const bool& on)
        {
            toggle.setText(on ? "On" : "Off");
            resized();
        });
    connections += object.connect([this](const std::shared_ptr<DeviceListItemObject>&) { rebuild(); });
}

DeviceListItem::~DeviceListItem() = default;

void DeviceListItem::rebuild()
{
    // The old bindings refer to the previous object's properties and must go before new ones are
    // made. Clearing the flag lets bindToggle run once for the new object.
    rowConnections.clear();
    toggleBound = false;
    if (!object.value)
        return;
    auto& row = *object.value;

    icon.setDrawable(row.assetCatalog.drawable(row.iconName.value));
    rowConnections += bindLabelText(row.title, titleLabel);

    // Read once and not observed, like iconName and hasToggle, so these must be set before the
    // object is given to the row.
    if (row.hasStatus.value)
    {
        rowConnections += bindProperty(row.connected, lamp.on);
        rowConnections += bindLabelText(row.statusText, statusLabel);
        // The label is as wide as its text.
        rowConnections += row.statusText.connect([this](const std::string&) { resized(); });
        lamp.setVisible(true);
        setInfoText(*this, "My Amp Presets",
                    "Click here to view all of the presets currently loaded onto the connected amplifier.");
        for (juce::Component* part :
             {static_cast<juce::Component*>(&lamp), static_cast<juce::Component*>(&statusLabel)})
            setInfoText(*part, "Connection Status Indicator",
                        "Shows the status and name of the currently connected amplifier.");
    }
    else
    {
        lamp.setVisible(false);
        setInfoText(*this, "Factory Presets",
                    "Click here to view all of the additional Factory Presets that come with Sevo. These "
                    "presets can be "
                    "temporarily auditioned and/or copied permanently on to your connected amplifier.");
        setInfoText(statusLabel, autoAuditionTitle, autoAuditionMessage);
    }

    toggle.setVisible(row.hasToggle.value);
    if (row.hasToggle.value)
    {
        // The status label carries the toggle's caption here, so a row is meant to have either a
        // status or a toggle: this text would replace the status.
        statusLabel.setText(row.toggleLabel.value, juce::dontSendNotification);
        toggle.setEnabled(row.connected.value);
        // If the amplifier is already connected the toggle is bound now, otherwise by the callback
        // below at the first connection.
        if (row.connected.value)
            bindToggle(row);
        rowConnections += row.connected.connect(
            [this](const bool& isConnected)
            {
                toggle.setEnabled(isConnected);
                if (isConnected && object.value)
                    bindToggle(*object.value);
            });
    }
    resized();
}

void DeviceListItem::bindToggle(DeviceListItemObject& row)
{
    // Once per row object: a reconnection leaves the binding as it is.
    if (toggleBound)
        return;
    toggleBound = true;
    rowConnections += bindProperty(row.toggle, toggleState);
}

void DeviceListItem::resized()
{
    ListItem::resized();
    icon.setBounds(16, 10, 24, 24);
    // Starts at 48, right of the icon, and leaves 8 pixels free at the right: a row 200 wide gives
    // a label 144 wide that ends at 192.
    positionLabelOnBaseline(titleLabel, 28, 48, getWidth() - 56);
    lamp.setBounds(48, 35, 11, 11);
    // A visible lamp covers 48 to 59, and a gap of 4 puts the text at 63. Without the lamp the
    // text lines up with the title at 48.
    const int statusX = lamp.isVisible() ? 63 : 48;
    positionLabelOnBaseline(statusLabel, 45, statusX, textWidth(statusLabel));
    const auto font = toggle.getFont();
    // Placed from the label's right edge, so the label must be positioned first. A caption 80 wide
    // at 48 ends at 128 and the toggle starts at 129.
    toggle.setBounds(statusLabel.getRight() + 1, 34,
                     static_cast<int>(std::ceil(font.getStringWidthFloat(toggle.getText()))),
                     static_cast<int>(std::ceil(font.getHeight())));
}

} // namespace kvex::sevo::ui
