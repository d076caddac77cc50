#pragma once

#include "application/support/ObservableProperty.h"
#include "application/support/ScopedConnection.h"
#include "application/ui/toolkit/CorvaneComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace kvex::sevo::ui
{

// A label inside a 1-pixel frame (chain badges, menu rows).
class BorderedLabel : public CorvaneComponent
{
public:
    BorderedLabel();
    ~BorderedLabel() override;

    juce::Label& getLabel() { return label; }
    const juce::Label& getLabel() const { return label; }

    // Each new value becomes the label's text colour.
    ObservableProperty<juce::Colour> textColour{juce::Colour()};

private:
    juce::Label label;
    ScopedConnection textColourConnection;
};

} // namespace kvex::sevo::ui
