#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnectionList.h"
#include "application/support/Signal.h"
#include "application/ui/toolkit/CorvaneComponent.h"
#include "application/ui/toolkit/DrawableButton.h"
#include "application/ui/toolkit/DrawableComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>
#include <string>

namespace kvex::sevo::ui
{

// One row of a settings page: a title, an optional second line, and at the right an optional icon
// and an optional button. Without a bottom border it draws a faint separator along its bottom edge.
class SettingsRow : public CorvaneComponent
{
public:
    static constexpr juce::uint32 backgroundArgb = 0xff2b2f30;
    static constexpr juce::uint32 separatorArgb = 0x19ffffff;

    SettingsRow(const std::string& title, const std::string& infoText);
    ~SettingsRow() override;

    ObservableProperty<bool> topBorder{false};
    ObservableProperty<bool> bottomBorder{false};
    ObservableProperty<bool> showInfo{false};
    ObservableProperty<std::string> infoText;
    ObservableProperty<bool> showIcon{true};
    ObservableProperty<bool> showButton{false};
    ObservableProperty<std::string> buttonText;
    // The button was clicked.
    Signal<> clicked;

    void setIcon(std::unique_ptr<juce::Drawable> drawable);

    // Where the title and the info line sit for the current size and `showInfo`.
    int titleBaseline() const;
    int infoBaseline() const;

    juce::Label& titleLabel() { return title; }
    juce::Label& infoLabel() { return info; }
    DrawableComponent& iconComponent() { return icon; }
    DrawableButton& rowButton() { return button; }

    void paint(juce::Graphics& g) override;
    void resized() override;

protected:
    // The title font's ascent beyond that of the rows' usual title font.
    float extraAscent() const;

    juce::Label title;
    juce::Label info;
    DrawableComponent icon;
    DrawableButton button;

private:
    void updateBorder();
    void bindChildren();

    ScopedConnectionList connections;
};

} // namespace kvex::sevo::ui
