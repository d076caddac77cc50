/*
 * Links a slider to the amplifier's gain in both directions. Reports arrive through the settings
 * model's usbGainChanged and reach setGain; the user's drags go back through sliderValueChanged to
 * the model. The dragging flag, set and cleared by the slider's own callbacks, keeps the two
 * apart: reports do not move the slider during a drag, and moves made outside a drag are not sent.
 */
#include "application/ui/settings/UsbGainRow.h"

#include "application/ui/settings/Settings.h"
#include "application/ui/toolkit/Fonts.h"
#include "application/ui/toolkit/LabelPlacement.h"

#include <cstdio>

namespace kvex::sevo::ui
{
namespace
{
void styleSmallLabel(juce::Label& label, const juce::String& text)
{
    label.setFont(bodyFont12());
    label.setColour(juce::Label::textColourId, juce::Colour(0xffaaaaaa));
    label.setBorderSize({});
    label.setInterceptsMouseClicks(false, false);
    label.setText(text, juce::dontSendNotification);
}
} // namespace

std::string formatGain(float gainDb)
{
    char text[32];
    // The sign survives rounding, so -0.04 reads "-0.0".
    std::snprintf(text, sizeof text, "%+.1f", static_cast<double>(gainDb));
    return text;
}

UsbGainRow::UsbGainRow(Settings& model)
    : SettingsRow("USB Gain Level", "")
    , settings(model)
    , gainSlider(juce::Slider::LinearHorizontal, juce::Slider::NoTextBox)
{
    styleSmallLabel(minimum, formatGain(Settings::usbGainMin));
    styleSmallLabel(maximum, formatGain(Settings::usbGainMax));
    styleSmallLabel(unit, "dB");
    gainSlider.setRange(Settings::usbGainMin, Settings::usbGainMax, Settings::usbGainInterval);
    gainSlider.setColour(juce::Slider::thumbColourId, juce::Colour(0xffffffff));
    // A fixed label: it does not follow a target.
    value.autoWidth.set(false);

    addAndMakeVisible(minimum);
    addAndMakeVisible(gainSlider);
    addAndMakeVisible(maximum);
    addAndMakeVisible(value);
    addAndMakeVisible(unit);

    gainConnection = settings.usbGainChanged.connect([this](float gainDb) { setGain(gainDb); });
    gainSlider.addListener(this);
}

UsbGainRow::~UsbGainRow()
{
    gainSlider.removeListener(this);
}

void UsbGainRow::setGain(float gainDb)
{
    const juce::String text(formatGain(gainDb));
    if (dragging)
    {
        value.setText(text, juce::dontSendNotification);
        return;
    }
    // The slider snaps to its interval while the label keeps the reported figure: 2.3 puts the
    // slider at 2.5 and shows "+2.3". The change callback comes later and, with no drag running,
    // sends nothing back.
    gainSlider.setValue(static_cast<double>(gainDb), juce::sendNotificationAsync);
    // The argument includes child components, because a label being edited gives the focus to its
    // editor.
    const bool typing = value.hasKeyboardFocus(true);
    if (!typing)
        value.setText(text, juce::dontSendNotification);
}

void UsbGainRow::sliderValueChanged(juce::Slider*)
{
    if (dragging)
        settings.setUsbGain(static_cast<double>(static_cast<float>(gainSlider.getValue())));
}

void UsbGainRow::sliderDragStarted(juce::Slider*)
{
    dragging = true;
}

void UsbGainRow::sliderDragEnded(juce::Slider*)
{
    dragging = false;
}

void UsbGainRow::enablementChanged()
{
    SettingsRow::enablementChanged();
    gainSlider.setAlpha(isEnabled() ? 1.0f : 0.5f);
}

void UsbGainRow::resized()
{
    SettingsRow::resized();
    const int w = getWidth();
    const int h = getHeight();
    const int b = titleBaseline();
    // Everything here is measured from the right edge, so a wider row only adds room after the
    // title. From the left come the minimum, the slider (w - 238 to w - 138), the maximum, the
    // value and the unit.
    positionLabelOnBaseline(minimum, b, w - 270, 30);
    gainSlider.setBounds(w - 238, h / 2 - 12, 100, 24);
    positionLabelOnBaseline(maximum, b, w - 136, 30);
    value.setBounds(w - 87, 18, 46, 24);
    positionLabelOnBaseline(unit, b, w - 31, 30);
}

} // namespace kvex::sevo::ui
