#pragma once

#include "application/support/ScopedConnection.h"
#include "application/ui/settings/SettingsRow.h"
#include "application/ui/toolkit/TooltipLabel.h"

#include <string>

namespace kvex::sevo::ui
{

class Settings;

// "-15.0", "+0.0", "+2.5": always signed, one decimal.
std::string formatGain(float gainDb);

// The "USB Gain Level" row: a slider in dB that sends the gain while the user drags it and follows
// the amplifier's reports otherwise.
class UsbGainRow : public SettingsRow, public juce::Slider::Listener
{
public:
    explicit UsbGainRow(Settings& settings);
    ~UsbGainRow() override;

    // The amplifier's report: moves the slider unless a drag runs, and shows the value unless the
    // user is typing in the value label.
    void setGain(float gainDb);

    juce::Slider& slider() { return gainSlider; }
    TooltipLabel& valueLabel() { return value; }
    juce::Label& minimumLabel() { return minimum; }
    juce::Label& maximumLabel() { return maximum; }
    juce::Label& unitLabel() { return unit; }
    bool isDragging() const { return dragging; }

    // Only a value change during a drag is sent to the amplifier.
    void sliderValueChanged(juce::Slider* changed) override;
    void sliderDragStarted(juce::Slider* changed) override;
    void sliderDragEnded(juce::Slider* changed) override;

    void enablementChanged() override;
    void resized() override;

private:
    Settings& settings;
    juce::Label minimum;
    juce::Slider gainSlider;
    juce::Label maximum;
    TooltipLabel value;
    juce::Label unit;
    bool dragging = false;
    ScopedConnection gainConnection;
};

} // namespace kvex::sevo::ui
