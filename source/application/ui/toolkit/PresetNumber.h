#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/ui/toolkit/DrawableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{
class AssetCatalog;

// The small coloured box with the slot number of the current preset (header bar): grey while the
// preset is inactive or greyed, else green while auditioned, red while edited, blue when clean.
class PresetNumber : public juce::Component
{
public:
    static constexpr int preferredWidth = 37;
    static constexpr int preferredHeight = 30;

    explicit PresetNumber(const AssetCatalog& catalog);
    ~PresetNumber() override;

    // The box colour for the four flags.
    static juce::Colour boxColour(bool edited, bool auditioning, bool greyed, bool active);
    // The number shown for a 0-based slot index: at least two digits, nothing for -1.
    static juce::String numberText(int index);

    juce::Colour getBoxColour() const;
    void showPlayIcon(bool show);

    const juce::Label& getNumberLabel() const { return numberLabel; }
    const DrawableComponent& getPlayIcon() const { return playIcon; }

    void paint(juce::Graphics& g) override;
    void resized() override;

    ObservableProperty<int> index{-1};
    ObservableProperty<bool> edited{false};
    ObservableProperty<bool> auditioning{false};
    ObservableProperty<bool> greyed{false};
    ObservableProperty<bool> active{false};

private:
    DrawableComponent playIcon;
    juce::Label numberLabel;
    // Declared last: ends before the members it calls.
    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
